/*
 * Walks both series once, as far as the shorter one goes, turning each point into pixels and
 * either widening the latest run or starting another. Only the latest run is compared, so a curve
 * that comes back to an earlier column gets a second run there.
 */
#include "column_reduce.h"

#include <algorithm>
#include <cmath>

namespace board_test_plots {

std::vector<ColumnRun> reduceByColumn(std::span<const double> x, std::span<const double> y,
                                      const PixelMap &map, double columnWidth)
{
    std::vector<ColumnRun> runs;
    const double width = columnWidth > 0 ? columnWidth : 1;
    const std::size_t n = std::min(x.size(), y.size());
    bool broken = true;
    double column = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double px = map.px(x[i]);
        const double py = map.py(y[i]);
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || std::isnan(px) || std::isnan(py)) {
            broken = true;
            continue;
        }
        const double c = std::floor((px - map.frame.left()) / width);
        // A break forces a new run even within the same column, so the gap stays visible.
        if (!broken && !runs.empty() && c == column) {
            ColumnRun &r = runs.back();
            r.xLast = px;
            r.yLast = py;
            r.low = std::min(r.low, py);
            r.high = std::max(r.high, py);
            ++r.points;
            continue;
        }
        // The first run, and one after a skipped point, is not joined to anything before it.
        runs.push_back({px, px, py, py, py, py, 1, !broken && !runs.empty()});
        column = c;
        broken = false;
    }
    return runs;
}

} // namespace board_test_plots
