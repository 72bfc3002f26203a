#pragma once

#include "imperfections.h"

#include <cstdint>

namespace vortaq {

// The bows' shapes over x in 0..1: 4x(1-x), peak 1 at mid-scale; x(1-x)(1-2x) scaled to peaks
// of +-1 (positive below mid-scale). Both 0 at the ends.
double secondOrderBow(double x);
double thirdOrderBow(double x);

// DAC `dac` at `counts` as its input sees it on scan `scan`: gain, offset, bows, noise.
double faultyDacVolts(uint16_t counts, uint64_t scan, unsigned dac, const OutputFaults &faults);

// An input's analog errors on the volts it is given, each applied to what the one before left:
// gain, offset, second-order bow, third-order bow, noise.
double faultyInputVolts(double volts, uint64_t scan, unsigned channel, const InputFaults &faults);

// The converter with the input's wide codes and missing codes.
uint16_t faultyInputCode(double volts, const InputFaults &faults);

} // namespace vortaq
