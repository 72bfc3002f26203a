#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vortaq {

// The 21-byte configuration block of a ring acquisition, byte by byte.
inline constexpr uint32_t kBlockSize = 21;
inline constexpr std::size_t kChannelRangeCodes = 16; // bytes 0 to 15: each channel's input range
inline constexpr std::size_t kByte16 = 16;
inline constexpr std::size_t kByte17 = 17;
inline constexpr std::size_t kChannelByte = 18; // last channel in the high nibble, first in the low
inline constexpr std::size_t kByte19 = 19;
inline constexpr std::size_t kByte20 = 20;
// Range code 1: bipolar +-10 V, the one range the programs ask for and the builds accept.
inline constexpr uint8_t kRangeBipolar10V = 1;

using ConfigBlock = std::array<uint8_t, kBlockSize>;

struct ChannelRange {
    unsigned first;
    unsigned last;
    unsigned count() const { return last - first + 1; }
};

// The channels a block scans: none when first > last or a scanned channel's code is not 1.
inline std::optional<ChannelRange> channelRangeOf(const uint8_t *block)
{
    const unsigned channels = block[kChannelByte];
    const ChannelRange range{channels & 0x0Fu, channels >> 4u};
    if (range.first > range.last)
        return std::nullopt;
    for (unsigned c = range.first; c <= range.last; ++c)
        if (block[c] != kRangeBipolar10V)
            return std::nullopt;
    return range;
}

} // namespace vortaq
