#pragma once

#include <vortaq/scales.h>

#include <cstdint>

namespace vortaq {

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

} // namespace vortaq
