#pragma once

#include <cstdint>

namespace acquisition {

struct Preset {
    int rate;
    std::int32_t scansPerRead;
    std::int32_t channelCount;
    std::int32_t configByte19;
    std::int32_t ringOption;
};

// The window's values at start-up, before any preset.
inline constexpr Preset kStartupValues{30722, 2, 16, 0, 0};
// About 200 ms of scans per read at the two fast rates.
inline constexpr Preset kPreset31k{30722, 6144, 3, 0, 6};
inline constexpr Preset kPreset25k{25000, 5000, 9, 0, 5};
inline constexpr Preset kPresetTest{360, 5000, 9, 0, 5};

} // namespace acquisition
