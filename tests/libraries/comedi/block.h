#pragma once

#include <array>
#include <cstdint>

namespace vortaq_comedi::testing {

// A configuration block scanning channels first..last on +-10 V (range code 1).
inline std::array<std::uint8_t, 21> blockFor(unsigned first, unsigned last)
{
    std::array<std::uint8_t, 21> block{};
    for (unsigned c = first; c <= last; ++c)
        block[c] = 1;
    block[18] = std::uint8_t(first | last << 4);
    return block;
}

} // namespace vortaq_comedi::testing
