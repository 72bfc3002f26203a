#pragma once

#include <cstdint>

namespace vortaq {

// Arguments every build of the library reads alike.
inline constexpr uint32_t kFirstDeviceSelector = 0xFFFFFFFD; // the first device found
inline constexpr uint32_t kDeviceIndexes = 32;               // indexes 0 to 31, one bit each
inline constexpr char kNoStreamFile[] = ":NONE:";            // the only stream file of a start
inline constexpr double kMaxTimeoutSeconds = 86400.0;        // the longest a read may wait

} // namespace vortaq
