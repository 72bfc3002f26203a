#pragma once

#include <cstdint>

namespace vortaq {

// The 16-bit analog converters: inputs on +-10 V (range code 1), DAC outputs 0 to 5 V.
inline constexpr int kInputBits = 16;
inline constexpr double kInputLowVolts = -10.0;
inline constexpr double kInputHighVolts = 10.0;
inline constexpr double kInputStepVolts =
    (kInputHighVolts - kInputLowVolts) / double(1u << kInputBits);

inline constexpr uint16_t kDacMaxCounts = 65535;
inline constexpr double kDacFullScaleVolts = 5.0;

inline double dacVolts(uint16_t counts)
{
    return counts * kDacFullScaleVolts / kDacMaxCounts;
}

} // namespace vortaq
