/*
 * Maps scan numbers to due times and back, in whole periods from the start.
 */
#include "ring_run.h"

namespace vortaq {

Nanos RingRun::dueTime(uint64_t scan) const
{
    const Nanos period = request_.clock.period();
    // Dividing here keeps the product below from overflowing.
    if (scan > static_cast<uint64_t>((Nanos::max() - start_) / period))
        return Nanos::max();
    return start_ + period * static_cast<int64_t>(scan);
}

uint64_t RingRun::scansDueBy(Nanos t) const
{
    if (t < start_)
        return 0;
    // Scan 0 is due at the start itself: 2.5 periods in, 3 scans are due.
    return static_cast<uint64_t>((t - start_) / request_.clock.period()) + 1;
}

} // namespace vortaq
