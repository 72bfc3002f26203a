#pragma once

#include "clock.h"
#include "config_block.h"
#include "scan_clock.h"

#include <cstdint>

namespace vortaq {

// What a valid ring start asks for.
struct RingRequest {
    ScanClock clock;
    ChannelRange channels;
    uint8_t channelByte; // byte 18 of the block, which every read must repeat
    uint64_t capacityScans;
};

// One ring acquisition. Scans are computed when read, so the ring is only a count: scan k is due
// at start + k periods, and the unread backlog may grow to the ring's capacity.
class RingRun {
public:
    RingRun(const RingRequest &request, Nanos start) : request_(request), start_(start) {}

    const RingRequest &request() const { return request_; }
    uint64_t consumed() const { return consumed_; }

    // Saturates, so a far scan of a slow clock is simply never due.
    Nanos dueTime(uint64_t scan) const;
    uint64_t scansDueBy(Nanos t) const;
    bool overrun(Nanos t) const { return scansDueBy(t) - consumed_ > request_.capacityScans; }

    void discardBacklog(Nanos t) { consumed_ = scansDueBy(t); }
    void consume(uint32_t scans) { consumed_ += scans; }

private:
    RingRequest request_;
    Nanos start_;
    uint64_t consumed_ = 0;
};

} // namespace vortaq
