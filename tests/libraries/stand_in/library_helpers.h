#pragma once

#include "block_helpers.h"

#include <vortaq/call_arguments.h>

#include <cstdint>

namespace vortaq::testing {

inline constexpr uint32_t kFirstDevice = kFirstDeviceSelector;

// The block the program sends for channels 0 to last.
inline Block programBlock(unsigned last)
{
    return blockFor(0, last);
}

} // namespace vortaq::testing
