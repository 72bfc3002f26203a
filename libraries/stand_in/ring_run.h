#pragma once

#include "clock.h"
#include "overrun_controls.h"
#include "scan_clock.h"

#include <vortaq/config_block.h>

#include <cstdint>

namespace vortaq {

// What a valid ring start asks for.
struct RingRequest {
    ScanClock clock;
    ChannelRange channels;
    uint8_t channelByte; // byte 18 of the block, which every read must repeat
    uint64_t capacityScans;
};

// Scans first to last, counted from 0 at the run's start.
struct ScanRange {
    uint64_t first;
    uint64_t last;
};

// One ring acquisition. Scans are computed when read, so the ring is only a count: scan k is due
// at start + k periods, and the unread backlog may grow to the ring's capacity.
class RingRun {
public:
    RingRun(const RingRequest &request, Nanos start, Stall stall = {})
        : request_(request), start_(start), stall_(stall)
    {
    }

    const RingRequest &request() const { return request_; }
    uint64_t consumed() const { return consumed_; }

    // Saturates, so a far scan of a slow clock is simply never due.
    Nanos dueTime(uint64_t scan) const;
    uint64_t scansDueBy(Nanos t) const;
    bool overrun(Nanos t) const { return scansDueBy(t) - consumed_ > request_.capacityScans; }

    // Drops every scan due by t and unread; only after overrun(t), so the range is not empty.
    ScanRange discardBacklog(Nanos t);
    void consume(uint32_t scans) { consumed_ += scans; }

    // Counts a read of the run; how long it stalls before it looks at the ring.
    Nanos beginRead();

private:
    RingRequest request_;
    Nanos start_;
    Stall stall_;
    uint64_t consumed_ = 0;
    uint64_t reads_ = 0;
};

} // namespace vortaq
