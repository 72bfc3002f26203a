#include "ring_run.h"

namespace vortaq {

uint64_t RingRun::scansDueBy(Nanos t) const {
    if (t < start_)
        return 0;
    return static_cast<uint64_t>((t - start_) / request_.clock.period()) + 1;
}

} // namespace vortaq
