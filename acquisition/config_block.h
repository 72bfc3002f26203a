#pragma once

#include <array>
#include <cstdint>

namespace acquisition {

// The ADC configuration block of a ring acquisition, byte by byte.
inline constexpr std::size_t kConfigBlockSize = 21;
inline constexpr std::size_t kChannelRangeCodes = 16; // bytes 0 to 15: each channel's input range
inline constexpr std::size_t kByte16 = 16;
inline constexpr std::size_t kByte17 = 17;
inline constexpr std::size_t kChannelByte = 18; // last channel in the high nibble, first in the low
inline constexpr std::size_t kByte19 = 19;
inline constexpr std::size_t kByte20 = 20;
inline constexpr std::uint8_t kRangeBipolar10V = 1;
inline constexpr std::uint8_t kByte17Value = 5;

using ConfigBlock = std::array<std::uint8_t, kConfigBlockSize>;

// All sixteen channel bytes set, channels 0 to channelCount - 1 in byte 18, configByte19's
// low byte in byte 19.
ConfigBlock buildConfigBlock(std::int32_t channelCount, std::int32_t configByte19);

} // namespace acquisition
