#pragma once

#include "converter.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace vortaq::testing {

using Block = std::array<uint8_t, 21>;

// The block the program sends: sixteen range codes of 1, then 0, 5, channels, 0, 0.
inline Block blockFor(unsigned first, unsigned last)
{
    Block block{};
    block.fill(1);
    block[16] = 0;
    block[17] = 5;
    block[18] = static_cast<uint8_t>(last << 4 | first);
    block[19] = 0;
    block[20] = 0;
    return block;
}

// The converter step a sawtooth sample stands at.
inline long sawtoothStep(double volts)
{
    return std::lround((volts - kInputLowVolts) / kInputStepVolts);
}

} // namespace vortaq::testing
