#pragma once

#include "code_density.h"
#include "whole_cycles.h"

namespace board_test {

// Fewer whole cycles leave much of the record cut away, and too few for the halves to compare.
inline constexpr std::uint64_t kLeastWholeCycles = 10;
// A gap between sampled phases wider than a code at mid-scale lets the sampling alone skip
// codes: a sine locked to the sample clock repeats its phases however long the record.
inline constexpr double kWidestPhaseGapLsb = 1.0;

struct WholeCycleFigures {
    CodeDensity density;
    LinearityUncertainty uncertainty; // for every code at once, at the confidence asked
    double phaseGapLsb = 0; // the widest gap between sampled phases, in codes at mid-scale
};

// The linearity of a record's whole cycles.
WholeCycleFigures analyseWholeCycles(const WholeCycleHistogram &record, double confidence);

} // namespace board_test
