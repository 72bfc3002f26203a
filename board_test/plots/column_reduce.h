#pragma once

#include "pixel_map.h"

#include <span>
#include <vector>

namespace board_test_plots {

// Consecutive points of a curve that fall in one pixel column, reduced to what a line through
// them shows: where it enters and leaves, and how far it reaches up and down. In pixels.
struct ColumnRun {
    double xFirst = 0;
    double xLast = 0;
    double yFirst = 0;
    double yLast = 0;
    double low = 0; // the least pixel y (the highest value)
    double high = 0;
    std::size_t points = 0;
    bool joined = false; // the line comes on from the run before
};

// A point whose x or y is not a finite number (or that a log axis cannot show) is skipped, and
// the line breaks there. O(points); at most a few runs a column for a curve in rising x.
std::vector<ColumnRun> reduceByColumn(std::span<const double> x, std::span<const double> y,
                                      const PixelMap &map, double columnWidth);

} // namespace board_test_plots
