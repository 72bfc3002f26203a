#pragma once

#include <vortaq/scales.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace board_test {

// An input's range and resolution: volts to codes and LSB.
struct ConverterScale {
    double lowVolts = vortaq::kInputLowVolts;
    double highVolts = vortaq::kInputHighVolts;
    int bits = vortaq::kInputBits;

    double codes() const { return std::ldexp(1.0, bits); }
    double lsbVolts() const { return (highVolts - lowVolts) / codes(); }
    double fullScaleRange() const { return highVolts - lowVolts; }
    // The code whose step holds `volts`, or none outside the range or for NaN.
    std::optional<std::uint32_t> code(double volts) const
    {
        const double c = std::round((volts - lowVolts) / lsbVolts());
        if (!(c >= 0 && c < codes()))
            return std::nullopt;
        return std::uint32_t(c);
    }
};

} // namespace board_test
