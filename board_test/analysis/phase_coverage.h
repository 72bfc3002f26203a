#pragma once

#include <cstdint>

namespace board_test {

// The widest gap, in cycles, between the phases at which `samples` consecutive samples of a sine
// of `cyclesPerSample` fall: by the three-distance theorem, from the continued fraction of the
// frequency. A sine locked to the sample clock (p/q cycles per sample) falls on q phases only,
// however long the record.
double widestPhaseGap(double cyclesPerSample, std::uint64_t samples);

} // namespace board_test
