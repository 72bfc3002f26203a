/*
 * Opens comedi device files and forwards each request about them to comedilib or to poll and read,
 * turning most failures into negative errno values. ComedilibOpener::open makes the handle
 * non-blocking and then gives it to a ComedilibFile, which closes it when destroyed. Calls that
 * report through errno clear it first and pass their result through checked. The calibration file
 * is parsed at the first request for a polynomial and kept for later ones.
 */
#include "comedilib_port.h"

#include <comedilib.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace vortaq_comedi {
namespace {

// comedilib answers -1 and leaves the reason in errno.
int checked(int result)
{
    // An errno of 0 would turn the failure into 0, which callers take for success, so EIO stands
    // in for it. Results of 0 and above pass unchanged, which keeps the stage numbers of
    // testCommand intact.
    return result < 0 ? -(errno ? errno : EIO) : result;
}

struct CalibrationFree {
    void operator()(comedi_calibration_t *c) const { comedi_cleanup_calibration(c); }
};

// Owns the handle it is given. The unique_ptr member rules out copies, so the handle is closed
// once.
class ComedilibFile : public DeviceFile {
public:
    explicit ComedilibFile(comedi_t *device) : device_(device) {}
    ~ComedilibFile() override { comedi_close(device_); }

    int findSubdevice(int type, unsigned from) override
    {
        return comedi_find_subdevice_by_type(device_, type, from);
    }
    int readSubdevice() override { return comedi_get_read_subdevice(device_); }
    int setReadSubdevice(unsigned subdevice) override
    {
        // Cleared here and in the calls below so that checked cannot pick up a reason left by an
        // earlier, unrelated call.
        errno = 0;
        return checked(comedi_set_read_subdevice(device_, subdevice));
    }
    int subdeviceFlags(unsigned subdevice) override
    {
        errno = 0;
        return checked(comedi_get_subdevice_flags(device_, subdevice));
    }
    int channelCount(unsigned subdevice) override
    {
        errno = 0;
        return checked(comedi_get_n_channels(device_, subdevice));
    }
    std::uint32_t maxData(unsigned subdevice, unsigned channel) override
    {
        // comedilib answers 0 on failure, a value that sampleBytes refuses.
        return comedi_get_maxdata(device_, subdevice, channel);
    }
    std::vector<Range> ranges(unsigned subdevice, unsigned channel) override
    {
        std::vector<Range> out;
        const int n = comedi_get_n_ranges(device_, subdevice, channel);
        // A negative count skips the loop and gives an empty list. The position in the list is the
        // range number later handed back to the driver: if range 1 of three cannot be read, range
        // 2 must still sit at index 2. The filler's unit is not volts, so the range choice passes
        // over it.
        for (int i = 0; i < n; ++i)
            if (const comedi_range *r = comedi_get_range(device_, subdevice, channel, unsigned(i)))
                out.push_back({r->min, r->max, r->unit});
            else
                out.push_back({0, 0, UNIT_none}); // keeps the indexes the driver's
        return out;
    }
    std::optional<Polynomial> calibration(unsigned subdevice, unsigned channel, unsigned range,
                                          bool toVolts) override;

    int commandSources(unsigned subdevice, comedi_cmd &sources) override
    {
        errno = 0;
        return checked(comedi_get_cmd_src_mask(device_, subdevice, &sources));
    }
    int testCommand(comedi_cmd &command) override
    {
        errno = 0;
        return checked(comedi_command_test(device_, &command));
    }
    int startCommand(comedi_cmd &command) override
    {
        errno = 0;
        return checked(comedi_command(device_, &command));
    }
    int cancel(unsigned subdevice) override
    {
        errno = 0;
        return checked(comedi_cancel(device_, subdevice));
    }
    int bufferSize(unsigned subdevice) override
    {
        errno = 0;
        return checked(comedi_get_buffer_size(device_, subdevice));
    }
    int maxBufferSize(unsigned subdevice) override
    {
        errno = 0;
        return checked(comedi_get_max_buffer_size(device_, subdevice));
    }
    int setBufferSize(unsigned subdevice, unsigned bytes) override
    {
        errno = 0;
        return checked(comedi_set_buffer_size(device_, subdevice, bytes));
    }
    int waitReadable(int timeoutMs) override
    {
        pollfd fd{comedi_fileno(device_), POLLIN, 0};
        const int r = ::poll(&fd, 1, timeoutMs);
        // An error or hang-up event counts as ready too, so that the read that follows fetches the
        // actual error or the end. An interrupted wait comes out as -EINTR, which ScanStream::read
        // answers by trying again.
        return r < 0 ? -errno : (r > 0 ? 1 : 0);
    }
    long readBytes(void *to, std::size_t bytes) override
    {
        // Does not go through checked: read sets errno whenever it returns -1, and its 0 for an
        // ended command must stay apart from -EAGAIN.
        const ssize_t r = ::read(comedi_fileno(device_), to, bytes);
        return r < 0 ? -errno : long(r);
    }
    int writeData(unsigned subdevice, unsigned channel, unsigned range,
                  std::uint32_t value) override
    {
        errno = 0;
        return checked(comedi_data_write(device_, subdevice, channel, range, AREF_GROUND, value));
    }
    int configureLine(unsigned subdevice, unsigned line, bool output) override
    {
        errno = 0;
        return checked(
            comedi_dio_config(device_, subdevice, line, output ? COMEDI_OUTPUT : COMEDI_INPUT));
    }
    int lineBits(unsigned subdevice, unsigned writeMask, unsigned &bits) override
    {
        errno = 0;
        return checked(comedi_dio_bitfield2(device_, subdevice, writeMask, &bits, 0));
    }

private:
    comedi_t *device_;
    std::unique_ptr<comedi_calibration_t, CalibrationFree> calibration_;
    // Tells "not tried yet" from "tried and found none", which a null calibration_ alone cannot.
    bool calibrationRead_ = false;
};

std::optional<Polynomial> ComedilibFile::calibration(unsigned subdevice, unsigned channel,
                                                     unsigned range, bool toVolts)
{
    if (!calibrationRead_) {
        // Set before the attempt, so that a board without a usable calibration file costs one try
        // and not one for each channel and range.
        calibrationRead_ = true;
        if (char *path = comedi_get_default_calibration_path(device_)) {
            calibration_.reset(comedi_parse_calibration_file(path));
            // comedilib allocates the path and leaves it to the caller to free; the parsed
            // calibration does not need it any more.
            free(path);
        }
    }
    comedi_polynomial_t p;
    // p is filled only when the converter is found, so it must not be read before this test has
    // passed.
    if (!calibration_ ||
        comedi_get_softcal_converter(subdevice, channel, range,
                                     toVolts ? COMEDI_TO_PHYSICAL : COMEDI_FROM_PHYSICAL,
                                     calibration_.get(), &p) < 0)
        return std::nullopt;
    Polynomial out;
    // All four coefficients are copied whatever the order; evaluate stops at the order.
    for (unsigned i = 0; i < 4; ++i)
        out.coefficients[i] = p.coefficients[i];
    out.origin = p.expansion_origin;
    out.order = p.order;
    return out;
}

} // namespace

OpenResult ComedilibOpener::open(unsigned index)
{
    OpenResult out;
    out.path = "/dev/comedi" + std::to_string(index);
    // comedilib would print its own complaint; the library says what matters itself.
    comedi_loglevel(0);
    errno = 0;
    comedi_t *device = comedi_open(out.path.c_str());
    if (!device) {
        // The handle is null, so there is nothing to close; file stays empty and path is already
        // set for messages.
        out.error = -(errno ? errno : ENODEV);
        return out;
    }
    const int fd = comedi_fileno(device);
    const int flags = fcntl(fd, F_GETFL);
    // The flags are read first so that O_NONBLOCK is added to them and replaces none. Without it a
    // read from an empty buffer would sleep in the kernel, and the time bound in ScanStream::read
    // would not hold.
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        // Saved before the close, which may overwrite errno. No ComedilibFile owns the handle yet,
        // so it has to be closed by hand.
        out.error = -errno;
        comedi_close(device);
        return out;
    }
    out.file = std::make_unique<ComedilibFile>(device);
    return out;
}

} // namespace vortaq_comedi
