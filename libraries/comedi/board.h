#pragma once

#include "comedi_port.h"
#include "scan_stream.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vortaq_comedi {

// The arguments of a ring start, as they come.
struct RingStart {
    const std::uint8_t *config;
    const std::uint32_t *configSize;
    const char *streamFile;
    double *clockHz;
    std::uint32_t ringBytes;
};

// One opened /dev/comedi<n>: its analog input that streams, its first analog output and first
// digital I/O subdevices, and the run on it. Each method returns the interface's result code.
class Board {
public:
    using Say = ScanStream::Say;

    Board(std::unique_ptr<DeviceFile> file, std::string path, Say say);
    ~Board();
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    bool streams() const { return input_.has_value(); }

    std::uint32_t startRing(const RingStart &start);
    std::uint32_t readData(const std::uint8_t *config, std::uint32_t *scans, double *volts,
                           double timeoutSeconds);
    std::uint32_t endRing(std::uint32_t *ioStatus);
    std::uint32_t configureDigital(std::uint8_t outputMask, const std::uint32_t *data);
    std::uint32_t writeDigital(std::uint32_t data);
    std::uint32_t readDigital(std::uint32_t *data);
    std::uint32_t writeDac(std::uint32_t channel, std::uint16_t counts);

private:
    struct Run;

    std::uint32_t startCommand(const RingStart &start, unsigned first, unsigned last);
    std::optional<StreamLayout> layoutFor(unsigned first, unsigned last,
                                          std::vector<unsigned> &packedChannels);
    std::uint32_t setBuffer(std::uint32_t ringBytes, std::size_t scanBytes, Run &run);
    std::uint32_t digitalLines() const;
    void say(const std::string &what) const { say_(path_ + ": " + what); }

    std::unique_ptr<DeviceFile> file_;
    std::string path_;
    Say say_;
    std::optional<unsigned> input_;
    std::optional<unsigned> output_;
    std::optional<unsigned> digital_;
    std::unique_ptr<Run> run_;
};

} // namespace vortaq_comedi
