#pragma once

#include "presets.h"

#include <cstdint>

namespace acquisition {

// Every run asks for the same ring: every device index closed first (vortaq::kDeviceIndexes),
// no stream file (vortaq::kNoStreamFile), a 64 MiB ring, reads bounded by 0.4 s.
inline constexpr std::uint32_t kRingBytes = 0x4000000;
inline constexpr double kReadTimeoutSeconds = 0.4;

// What a run is started with.
struct RunSettings {
    double rateHz = kStartupValues.rate;
    std::int32_t scansPerRead = kStartupValues.scansPerRead;
    std::int32_t channelCount = kStartupValues.channelCount;
    std::int32_t configByte19 = kStartupValues.configByte19;
    std::int32_t ringOption = kStartupValues.ringOption;
};

constexpr RunSettings settingsOf(const Preset &preset)
{
    return {double(preset.rate), preset.scansPerRead, preset.channelCount, preset.configByte19,
            preset.ringOption};
}

// Scans the ring holds: 16-bit samples of every channel.
constexpr std::uint64_t ringCapacityScans(std::int32_t channelCount)
{
    return channelCount > 0 ? kRingBytes / 2u / std::uint64_t(channelCount) : 0;
}

} // namespace acquisition
