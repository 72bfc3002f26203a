#include "whole_cycle_figures.h"

#include "normal_quantile.h"
#include "phase_coverage.h"

#include <cmath>
#include <numbers>

namespace board_test {

WholeCycleFigures analyseWholeCycles(const WholeCycleHistogram &record, double confidence)
{
    WholeCycleFigures f;
    f.density = codeDensity(record.histogram());
    const std::size_t inner = record.half(0).size() - 2;
    // Each code's bound at 1 - (1 - confidence) / codes holds for all of them at `confidence`.
    const double z = twoSidedZ(1 - (1 - confidence) / double(inner));
    f.uncertainty = linearityUncertainty(f.density, codeDensity(record.half(0)),
                                         codeDensity(record.half(1)), z);
    // The sine moves 2 pi / width codes a cycle at its centre.
    f.phaseGapLsb = widestPhaseGap(record.cyclesPerSample(), record.samplesKept()) * 2 *
                    std::numbers::pi / f.density.width;
    return f;
}

} // namespace board_test
