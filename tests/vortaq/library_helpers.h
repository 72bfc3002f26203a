#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace vortaq::testing {

inline constexpr uint32_t kFirstDevice = 0xFFFFFFFD;

// The block the program sends for channels 0 to last.
inline std::array<uint8_t, 21> programBlock(unsigned last)
{
    std::array<uint8_t, 21> block{};
    block.fill(1);
    block[16] = 0;
    block[17] = 5;
    block[18] = static_cast<uint8_t>(last << 4);
    block[19] = 0;
    block[20] = 0;
    return block;
}

inline long sawtoothStep(double volts)
{
    return std::lround((volts + 10.0) * 65536.0 / 20.0);
}

} // namespace vortaq::testing
