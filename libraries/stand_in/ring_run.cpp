/*
 * Derives the due scans from the time since the start, and keeps the count of consumed scans and
 * of reads that the backlog and the stall depend on.
 */
#include "ring_run.h"

#include <chrono>

namespace vortaq {

Nanos RingRun::dueTime(uint64_t scan) const
{
    const Nanos period = request_.clock.period();
    // Dividing first avoids overflow in the product below.
    if (scan > static_cast<uint64_t>((Nanos::max() - start_) / period))
        return Nanos::max();
    return start_ + period * static_cast<int64_t>(scan);
}

uint64_t RingRun::scansDueBy(Nanos t) const
{
    if (t < start_)
        return 0;
    // Scan 0 is due at the start itself, hence the + 1: with a 100 ns period, 250 ns in, scans 0
    // to 2 are due, which is 3.
    return static_cast<uint64_t>((t - start_) / request_.clock.period()) + 1;
}

ScanRange RingRun::discardBacklog(Nanos t)
{
    const ScanRange discarded{consumed_, scansDueBy(t) - 1};
    consumed_ = discarded.last + 1;
    return discarded;
}

Nanos RingRun::beginRead()
{
    ++reads_;
    if (!stall_.armed() || reads_ != stall_.read)
        return Nanos{0};
    return std::chrono::milliseconds(stall_.milliseconds);
}

} // namespace vortaq
