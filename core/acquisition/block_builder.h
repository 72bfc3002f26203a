#pragma once

#include <vortaq/config_block.h>

#include <cstdint>

namespace acquisition {

// The block a run starts with: all sixteen channel bytes set, channels 0 to channelCount - 1 in
// byte 18, configByte19's low byte in byte 19.
vortaq::ConfigBlock buildConfigBlock(std::int32_t channelCount, std::int32_t configByte19);

} // namespace acquisition
