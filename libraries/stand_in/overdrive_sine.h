#pragma once

#include "imperfections.h"

#include <cstdint>

namespace vortaq {

// Peak of the code-density test sine: a slight overdrive of the +-10 V inputs.
inline constexpr double kOverdriveSineVolts = 10.2;

// The test sine at scan `scan` of a scan period of `divisor` 100 ns ticks, in phase with the
// scan clock: 0 V rising at scan 0, exact however long the run.
double overdriveSineVolts(uint64_t scan, uint32_t divisor, SineFrequency frequency);

} // namespace vortaq
