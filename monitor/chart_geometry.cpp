#include "chart_geometry.h"

#include <cmath>

namespace monitor {

VoltRange voltRange(const Bucket &total)
{
    if (total.count == 0)
        return {};
    const double span = total.max - total.min;
    if (!std::isfinite(span))
        return {total.min, total.max}; // too wide for a margin
    const double margin = span > 0 ? span * 0.05 : std::max(1e-3, std::abs(total.max) * 1e-3);
    const double lo = total.min - margin, hi = total.max + margin;
    // Out to a multiple of a tenth of a power of ten, so the scale holds still while the data
    // moves a little.
    const double step = std::pow(10.0, std::floor(std::log10(hi - lo))) / 10;
    if (!std::isfinite(step) || step <= 0)
        return {lo, hi};
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step};
}

int rowOf(double volts, VoltRange range, int top, int height)
{
    // Halved when the span overflows, so the difference of extreme values stays finite.
    const bool wide = !std::isfinite(range.hi - range.lo);
    double t = wide ? (range.hi / 2 - volts / 2) / (range.hi / 2 - range.lo / 2)
                    : (range.hi - volts) / (range.hi - range.lo);
    if (!std::isfinite(t))
        t = 0.5;
    const double y = double(top) + std::clamp(t, 0.0, 1.0) * double(std::max(height - 1, 0));
    return int(y + 0.5); // y is never negative here
}

} // namespace monitor
