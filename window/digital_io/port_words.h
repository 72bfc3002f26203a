#pragma once

#include <vortaq/port_masks.h>

#include <cstdint>

namespace digital_io {

// Output masks for DIO_ConfigureMasked: one bit per 8-bit port.
inline constexpr std::uint8_t kAllInputs = 0x00;
inline constexpr std::uint8_t kAllOutputs = vortaq::kAllPortsMask;
inline constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

} // namespace digital_io
