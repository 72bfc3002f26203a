/*
 * Fills the block from two run settings and otherwise fixed bytes.
 */
#include "config_block.h"

namespace acquisition {

ConfigBlock buildConfigBlock(std::int32_t channelCount, std::int32_t configByte19)
{
    ConfigBlock block{};
    for (int i = 0; i < 16; ++i)
        block[i] = 1;
    block[16] = 0;
    block[17] = 5;
    // Sixteen channels give 15 << 4 = 0xF0; the mask makes a count of 0 give the same.
    block[18] =
        static_cast<std::uint8_t>((static_cast<std::uint32_t>(channelCount - 1) & 0x0F) << 4);
    block[19] = static_cast<std::uint8_t>(configByte19 & 0xFF);
    block[20] = 0;
    return block;
}

} // namespace acquisition
