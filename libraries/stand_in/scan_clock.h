#pragma once

#include "clock.h"

#include <cstdint>
#include <optional>

namespace vortaq {

// The scan clock: a 10 MHz base divided by an integer.
class ScanClock {
public:
    static constexpr uint32_t kBaseHz = 10'000'000;
    static constexpr Nanos kBaseTick{100};

    // The nearest divisor to the requested rate; none for a rate that is not positive and finite
    // or too low for a 32-bit divisor. Rates above the base give divisor 1.
    static std::optional<ScanClock> forRate(double requestedHz);

    uint32_t divisor() const { return divisor_; }
    double realHz() const { return static_cast<double>(kBaseHz) / divisor_; }
    Nanos period() const { return kBaseTick * divisor_; }

private:
    explicit ScanClock(uint32_t divisor) : divisor_(divisor) {}
    uint32_t divisor_;
};

} // namespace vortaq
