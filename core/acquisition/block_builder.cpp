/*
 * Fills the configuration block for a run from the channel count and one byte chosen by the
 * caller; the rest is fixed.
 */
#include "block_builder.h"

namespace acquisition {
namespace {

constexpr std::uint8_t kByte17Value = 5; // what every run sends there

} // namespace

vortaq::ConfigBlock buildConfigBlock(std::int32_t channelCount, std::int32_t configByte19)
{
    using namespace vortaq;
    ConfigBlock block{};
    for (std::size_t i = 0; i < kChannelRangeCodes; ++i)
        block[i] = kRangeBipolar10V;
    block[kByte16] = 0;
    block[kByte17] = kByte17Value;
    // 9 channels give 8 and so the byte 0x80; the mask keeps any count within four bits.
    const auto lastChannel = static_cast<std::uint32_t>(channelCount - 1) & 0x0Fu;
    block[kChannelByte] = static_cast<std::uint8_t>(lastChannel << 4); // first channel 0
    block[kByte19] = static_cast<std::uint8_t>(configByte19 & 0xFF);
    block[kByte20] = 0;
    return block;
}

} // namespace acquisition
