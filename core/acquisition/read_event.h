#pragma once

#include "device_library.h"

#include <cstdint>
#include <span>

namespace acquisition {

// Why scans are missing from the stream.
enum class GapCause { Overrun, RampBreak };

// A range of scans of the device's stream that no read delivered.
struct Gap {
    std::uint64_t firstScan = 0; // index in the run's stream, counted from 0 at the start
    std::uint64_t count = 0;
    double atSeconds = 0; // when the loss was seen, since the run's start
    GapCause cause = GapCause::Overrun;
    bool exact = false; // counted on the reference ramp rather than estimated from the clock
};

// One read of the ring as its listeners see it.
struct ReadEvent {
    std::uint64_t index = 0; // the run's reads, from 0
    device::Result code = device::kSuccess;
    std::uint32_t scansAsked = 0;
    std::uint32_t scansReported = 0; // as the library wrote it back
    std::uint32_t scans = 0;         // delivered and inside the array: 0 unless the read succeeded
    int channelCount = 0;
    std::span<const double> samples; // the whole array of scansAsked x channelCount, scan by scan
    std::uint64_t firstScan = 0;     // stream index of the first delivered scan
    double seconds = 0;              // when the read returned, since the run's start

    std::span<const double> delivered() const
    {
        return samples.first(std::size_t(scans) * std::size_t(channelCount));
    }
};

} // namespace acquisition
