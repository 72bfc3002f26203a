#pragma once

#include <cstdint>

namespace vortaq {

// The 16-bit analog converters: inputs on +-10 V, DAC outputs 0 to 5 V.
inline constexpr double kInputLowVolts = -10.0;
inline constexpr double kInputStepVolts = 20.0 / 65536.0;
inline constexpr double kDacFullScaleVolts = 5.0;

// The converter code for a voltage: nearest step, clamped to 0..65535.
uint16_t inputCode(double volts);
inline double inputVolts(uint16_t code)
{
    return kInputLowVolts + code * kInputStepVolts;
}
inline double quantise(double volts)
{
    return inputVolts(inputCode(volts));
}

inline double dacVolts(uint16_t counts)
{
    return counts * kDacFullScaleVolts / 65535.0;
}

} // namespace vortaq
