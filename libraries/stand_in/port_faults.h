#pragma once

#include "imperfections.h"

#include <cstdint>

namespace vortaq {

// The digital levels as port A's wiring faults change them: with port A driving, shorted pins
// both read the AND of what is driven on them; stuck pins read their level whatever drives them.
uint32_t levelsWithFaults(uint32_t levels, bool portADrives, const PortFaults &faults);

} // namespace vortaq
