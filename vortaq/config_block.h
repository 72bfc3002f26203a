#pragma once

#include <cstdint>
#include <optional>

namespace vortaq {

// The 21-byte configuration block of a ring acquisition.
inline constexpr uint32_t kBlockSize = 21;
inline constexpr uint32_t kChannelByte = 18;
// The only input range the simulated converter has: bipolar +-10 V.
inline constexpr uint8_t kRangeBipolar10V = 1;

struct ChannelRange {
    unsigned first;
    unsigned last;
    unsigned count() const { return last - first + 1; }
};

// Byte 18 holds the last channel in its high nibble and the first in its low one; bytes 0 to 15
// hold each channel's range code. None when first > last or a scanned channel's code is not 1.
std::optional<ChannelRange> channelRangeOf(const uint8_t *block);

} // namespace vortaq
