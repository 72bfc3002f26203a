#pragma once

#include "ramp_check.h"
#include "read_event.h"
#include "read_listener.h"
#include "stream_health.h"

#include <deque>
#include <optional>
#include <vector>

namespace acquisition {

// Keeps the health of one run from its reads. Exact where the reference ramp allows, and
// estimated from the clock otherwise: the device produces scans at its real rate from the start,
// so what it produced less what was read is the ring's backlog, and an overrun lost all of it.
class StreamAccounting {
public:
    void start(const RunStart &start);
    // Accounts for one read; fills in the read's first stream index and returns the losses the
    // read revealed or settled.
    std::span<const Gap> add(ReadEvent &read);
    // Settles a loss still waiting for the ramp, as an estimate.
    std::span<const Gap> finish();

    const StreamHealth &health() const { return health_; }

private:
    void countSamples(const ReadEvent &read);
    void timeRead(double seconds);
    void overrun(double seconds);
    void followRamp(ReadEvent &read);
    void settlePending(std::optional<std::uint32_t> skipped);
    void addGap(const Gap &gap);
    void updateBacklog(double seconds);
    void updateReadRate(double seconds);

    StreamHealth health_;
    double rateHz_ = 0;
    std::optional<RampCheck> ramp_;
    std::optional<Gap> pending_; // an overrun whose size the ramp will tell
    std::vector<Gap> revealed_;
    struct RatePoint {
        double seconds;
        std::uint64_t scans;
    };
    std::deque<RatePoint> rate_; // a point every 100 ms over the last 10 s
};

} // namespace acquisition
