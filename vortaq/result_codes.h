#pragma once

#include <cstdint>

namespace vortaq {

// Result codes of the device interface, in the platform's system error numbering.
inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kNotReady = 21;
inline constexpr uint32_t kNotSupported = 50; // a board without that kind of I/O
inline constexpr uint32_t kInvalidParameter = 87;
inline constexpr uint32_t kOverrun = 111;
inline constexpr uint32_t kBusy = 170;
inline constexpr uint32_t kNoSuchDevice = 1167;
inline constexpr uint32_t kTimeout = 1460;

} // namespace vortaq
