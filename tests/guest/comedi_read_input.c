/* comedi_read_input CHANNEL [DEVICE]: prints the raw value of one single (non-streaming) read
 * of CHANNEL on analog input subdevice 0 of DEVICE (default /dev/comedi0), range 0. */
#include <comedilib.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s CHANNEL [DEVICE]\n", argv[0]);
        return 2;
    }
    char *end = NULL;
    errno = 0;
    const unsigned long channel = strtoul(argv[1], &end, 10);
    if (errno || end == argv[1] || *end || channel > 255) {
        fprintf(stderr, "%s: bad channel: %s\n", argv[0], argv[1]);
        return 2;
    }
    const char *path = argc == 3 ? argv[2] : "/dev/comedi0";
    comedi_t *device = comedi_open(path);
    if (!device) {
        comedi_perror(path);
        return 1;
    }
    lsampl_t raw = 0;
    if (comedi_data_read(device, 0, (unsigned)channel, 0, AREF_GROUND, &raw) < 0) {
        comedi_perror("comedi_data_read");
        comedi_close(device);
        return 1;
    }
    printf("%u\n", (unsigned)raw);
    comedi_close(device);
    return 0;
}
