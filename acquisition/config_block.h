#pragma once

#include <array>
#include <cstdint>

namespace acquisition {

using ConfigBlock = std::array<std::uint8_t, 21>;

// The ADC configuration block: all sixteen channel bytes set, channels 0 to
// channelCount - 1 in byte 18 (last in the high nibble), configByte19's low byte in byte 19.
ConfigBlock buildConfigBlock(std::int32_t channelCount, std::int32_t configByte19);

} // namespace acquisition
