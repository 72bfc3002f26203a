#pragma once

#include "device_library.h"
#include "read_event.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace acquisition {

// Running statistics of the time between the returns of consecutive reads.
struct DelayStats {
    std::uint64_t count = 0;
    double lastMs = 0;
    double meanMs = 0;
    double m2 = 0; // sum of squared deviations, for the spread
    double minMs = 0;
    double maxMs = 0;

    void add(double ms);
    double sdMs() const;
};

// The accounting of one run: what was read, what failed, what was lost and how far the
// reader is behind the device.
struct StreamHealth {
    static constexpr std::size_t kMaxGapsListed = 10000;

    std::uint64_t reads = 0;
    std::uint64_t scans = 0; // delivered
    std::uint64_t timeouts = 0;
    std::uint64_t overruns = 0;
    std::map<device::Result, std::uint64_t> otherCodes; // any other failing read, by code
    // A library's faults on successful reads: no scans, more scans than asked, samples that
    // are not finite or outside the converter's range.
    std::uint64_t emptyReads = 0;
    std::uint64_t oversizedReads = 0;
    std::uint64_t nonFiniteSamples = 0;
    std::uint64_t outOfRangeSamples = 0;
    std::optional<double> firstReadSeconds; // since the run's start
    std::optional<double> lastReadSeconds;
    DelayStats delay;
    std::uint64_t caughtUpReads = 0; // reads that came about 200 ms after the previous one
    std::uint64_t readsOffPace = 0;  // reads after the first two that did not

    // The stream: the index of the next scan to read, counting delivered and lost scans.
    std::uint64_t nextScan = 0;
    std::uint64_t capacityScans = 0;
    std::uint64_t backlogScans = 0; // estimated from the clock, capped at the capacity
    std::uint64_t backlogHighWater = 0;
    std::optional<double> secondsUntilFull; // while the reader falls behind
    std::optional<double> readRatePpm; // delivered scans per second against the clock, last 10 s

    std::uint64_t scansLost = 0;
    bool lostExact = true; // every loss counted on the ramp
    std::vector<Gap> gaps; // the first kMaxGapsListed losses
    std::uint64_t gapsNotListed = 0;

    std::optional<int> rampChannel;
    std::uint64_t rampBreaks = 0;
    std::uint64_t rampRepeats = 0;
    std::uint64_t rampUnreadable = 0;

    double backlogFraction() const
    {
        return capacityScans ? double(backlogScans) / double(capacityScans) : 0.0;
    }
};

} // namespace acquisition
