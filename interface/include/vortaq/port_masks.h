#pragma once

#include <cstdint>

namespace vortaq {

// The digital lines: 32 in four 8-bit ports, A to D, port A in the low byte of a DIO word. Bit p
// of DIO_ConfigureMasked's output mask makes port p an output.
inline constexpr unsigned kPorts = 4;
inline constexpr unsigned kPortLines = 8;
inline constexpr uint8_t kAllPortsMask = 0x0F; // every port an output; no mask above it is valid
inline constexpr uint8_t kPortAOutputMask = 0x01;
inline constexpr uint32_t kPortABits = 0xFF; // port A's lines in a DIO word

} // namespace vortaq
