#pragma once

#include "clock.h"

namespace vortaq {

// The monotonic system clock; sleeps on absolute times so wake-up lateness does not accumulate.
class RealClock final : public Clock {
public:
    Nanos now() const override;
    void sleepUntil(Nanos t) override;
};

} // namespace vortaq
