#pragma once

#include "ring_run.h"

#include <cstdint>
#include <optional>

namespace vortaq {

inline constexpr uint32_t kAggregateSamplesPerSecond = 500'000;

// Checks the arguments of a ring start; none when any is missing or out of range. Reads the
// block only once its size is known to be right.
std::optional<RingRequest> ringRequestOf(const uint8_t *config, const uint32_t *configSize,
                                         const char *streamFile, const double *clockHz,
                                         uint32_t ringBytes);

} // namespace vortaq
