// The nine exported functions of the device interface over comedi: one table of boards for
// the process, torn down at exit so that no command is left running.
#include "board_table.h"
#include "comedilib_port.h"
#include "said_once.h"

#include <vortaq/port_masks.h>

#pragma GCC visibility push(default)
#include <vortaq/vortaq.h>
#pragma GCC visibility pop

#include <cstdio>

using namespace vortaq_comedi;

namespace {

// Members are built in this order and destroyed in reverse. The table keeps a reference to opener,
// and its callback reaches said through the captured this, so both must stay declared before it.
// The captured pointer also means that a Library must not be moved or copied.
struct Library {
    ComedilibOpener opener;
    SaidOnce said{stderr, "libvortaq (comedi): "};
    BoardTable table{opener, [this](const std::string &line) { said(line); }};
};

BoardTable &boards()
{
    // Built by the first call that needs it, once even when threads race for it, and destroyed at
    // normal process exit, when the table releases the boards it still holds.
    static Library library;
    return library.table;
}

} // namespace

uint32_t VORTAQ_CloseDevice(uint32_t deviceIndex)
{
    return boards().closeDevice(deviceIndex);
}

uint32_t GetDevices(void)
{
    return boards().devices();
}

uint32_t ADC_FullStartRing(uint32_t device, uint8_t *config, uint32_t *configSize,
                           const char *streamFile, double *clockHz, uint32_t ringBytes,
                           uint32_t /*ringOption*/)
{
    // The ring option is left unnamed and is not passed on, so its value changes nothing.
    return boards().onBoard(device, [&](Board &board) {
        return board.startRing({config, configSize, streamFile, clockHz, ringBytes});
    });
}

uint32_t ADC_ReadData(uint32_t device, uint8_t *config, uint32_t *scans, double *volts,
                      double timeoutSeconds)
{
    return boards().onBoard(
        device, [&](Board &board) { return board.readData(config, scans, volts, timeoutSeconds); });
}

uint32_t ADC_BulkContinuousEnd(uint32_t device, uint32_t *ioStatus)
{
    return boards().onBoard(device, [&](Board &board) { return board.endRing(ioStatus); });
}

uint32_t DIO_ConfigureMasked(uint32_t device, const uint8_t *outputMask, const void *reserved0,
                             const uint32_t *data, uint32_t reserved1, uint32_t reserved2,
                             uint32_t reserved3)
{
    return boards().onBoard(device, [&](Board &board) {
        // The checks run inside the call, so a selector without a board gives 1167 even when the
        // arguments are bad too. outputMask is tested for null before it is read; data is passed
        // on as it is, null included.
        if (!outputMask || *outputMask > vortaq::kAllPortsMask || reserved0 || reserved1 ||
            reserved2 || reserved3)
            return vortaq::kInvalidParameter;
        return board.configureDigital(*outputMask, data);
    });
}

uint32_t DIO_WriteAll(uint32_t device, const uint32_t *data)
{
    return boards().onBoard(device, [&](Board &board) {
        // A missing board outranks a null pointer here as well, since the test runs once the board
        // is found.
        return data ? board.writeDigital(*data) : vortaq::kInvalidParameter;
    });
}

uint32_t DIO_ReadAll(uint32_t device, uint32_t *data)
{
    return boards().onBoard(device, [&](Board &board) {
        return data ? board.readDigital(data) : vortaq::kInvalidParameter;
    });
}

uint32_t DACDirect(uint32_t device, uint32_t channel, uint16_t counts)
{
    return boards().onBoard(device, [&](Board &board) { return board.writeDac(channel, counts); });
}
