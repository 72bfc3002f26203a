#pragma once

#include <comedi.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vortaq_comedi {

// One range of a channel, as the driver describes it.
struct Range {
    double min = 0;
    double max = 0;
    unsigned unit = UNIT_volt;
};

// A conversion polynomial of a software calibration: sum of c[i] * (raw - origin)^i.
struct Polynomial {
    double coefficients[4] = {0, 0, 0, 0};
    double origin = 0;
    unsigned order = 0;
};

// What the library asks of one opened device file. Results below 0 are -errno; the
// production side is comedilib, the tests' side a scripted board.
class DeviceFile {
public:
    virtual ~DeviceFile() = default;

    // The index of the first subdevice of a type (COMEDI_SUBD_*) from `from` on, or below 0.
    virtual int findSubdevice(int type, unsigned from) = 0;
    // The subdevice that read() of this file streams from, and a change of it.
    virtual int readSubdevice() = 0;
    virtual int setReadSubdevice(unsigned subdevice) = 0;
    virtual int subdeviceFlags(unsigned subdevice) = 0;
    virtual int channelCount(unsigned subdevice) = 0;
    virtual std::uint32_t maxData(unsigned subdevice, unsigned channel) = 0;
    virtual std::vector<Range> ranges(unsigned subdevice, unsigned channel) = 0;
    // The software calibration of a channel and range, to volts or from them, where the board
    // has one.
    virtual std::optional<Polynomial> calibration(unsigned subdevice, unsigned channel,
                                                  unsigned range, bool toVolts) = 0;

    // The trigger sources the subdevice supports, as masks in the command's source fields.
    virtual int commandSources(unsigned subdevice, comedi_cmd &sources) = 0;
    // comedi_command_test: 0 when the command holds, 1 to 5 for the stage that changed or
    // refused it.
    virtual int testCommand(comedi_cmd &command) = 0;
    virtual int startCommand(comedi_cmd &command) = 0;
    virtual int cancel(unsigned subdevice) = 0;

    virtual int bufferSize(unsigned subdevice) = 0;
    virtual int maxBufferSize(unsigned subdevice) = 0;
    virtual int setBufferSize(unsigned subdevice, unsigned bytes) = 0;

    // Waits until the stream has bytes, an error or an end to report: 1 ready, 0 time-out.
    virtual int waitReadable(int timeoutMs) = 0;
    // Never blocks: -EAGAIN when nothing is there yet, 0 when the command has ended.
    virtual long readBytes(void *to, std::size_t bytes) = 0;

    virtual int writeData(unsigned subdevice, unsigned channel, unsigned range,
                          std::uint32_t value) = 0;
    virtual int configureLine(unsigned subdevice, unsigned line, bool output) = 0;
    // Writes the lines in writeMask from bits, then reads all lines into bits.
    virtual int lineBits(unsigned subdevice, unsigned writeMask, unsigned &bits) = 0;
};

// Opens /dev/comedi<index>; -errno when it cannot.
struct OpenResult {
    std::unique_ptr<DeviceFile> file;
    int error = 0;
    std::string path;
};

class DeviceOpener {
public:
    virtual ~DeviceOpener() = default;
    virtual OpenResult open(unsigned index) = 0;
};

} // namespace vortaq_comedi
