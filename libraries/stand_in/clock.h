#pragma once

#include <chrono>

namespace vortaq {

using Nanos = std::chrono::nanoseconds;

// Time source of the device model: nanoseconds since the clock's own epoch.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Nanos now() const = 0;
    // Returns once now() >= t; a virtual clock may simply jump there.
    virtual void sleepUntil(Nanos t) = 0;
};

} // namespace vortaq
