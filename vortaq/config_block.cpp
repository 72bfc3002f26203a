/*
 * Unpacks the scanned channels from a block and checks their range codes; byte 18 = 0x52 gives
 * channels 2 to 5.
 */
#include "config_block.h"

namespace vortaq {

std::optional<ChannelRange> channelRangeOf(const uint8_t *block)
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
