#pragma once

#include "comedi_port.h"
#include "sample_conversion.h"
#include "scan_command.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vortaq_comedi {

// How one running command's samples are laid out and turned into volts.
struct StreamLayout {
    std::size_t sampleBytes = 2;
    std::vector<SampleConverter> channels; // in scan order
    std::size_t scanBytes() const { return sampleBytes * channels.size(); }
};

// The reads of one continuous command. A read waits until the scans asked for are there or
// its bound passes; it hands out whole scans only and keeps the bytes of a partial scan, and on
// a time-out everything it took from the kernel, for the next read.
//
// When the kernel's buffer overflowed, comedi has ended the command: the reads first get the
// scans still buffered, then 111 once, while a new command is already running so that the run
// goes on with fresh scans.
class ScanStream {
public:
    struct Read {
        std::uint32_t code;
        std::uint32_t scans;
    };
    using Say = std::function<void(const std::string &)>;

    ScanStream(DeviceFile &file, ScanCommand command, StreamLayout layout, Say say);

    Read read(std::uint32_t wanted, double *volts, std::chrono::nanoseconds timeout);

private:
    Read overrun(std::uint32_t wanted, double *volts);
    Read failure(long negativeErrno);
    void deliver(std::uint32_t scans, double *volts);
    std::size_t stagedScans() const { return staged_ / layout_.scanBytes(); }

    DeviceFile &file_;
    ScanCommand command_;
    StreamLayout layout_;
    Say say_;
    std::vector<unsigned char> staging_;
    std::size_t staged_ = 0;
    bool overrunToReport_ = false;
    std::uint32_t brokenCode_ = 0; // a restart failed: every read reports it
};

} // namespace vortaq_comedi
