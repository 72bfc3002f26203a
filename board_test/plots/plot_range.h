#pragma once

#include "axis_ticks.h"

#include <optional>
#include <span>

namespace board_test_plots {

// The finite values of a curve's coordinate (the positive ones only for a log axis).
struct DataExtent {
    double low = 0;
    double high = 0;
    std::size_t count = 0;
    bool integral = true; // every value a whole number

    void add(double value);
    void add(const DataExtent &other);
};

DataExtent extentOf(std::span<const double> values, bool positiveOnly);

// What an axis shows of an extent: fixed ends where given, else the data with a margin; a
// single value or none still gives an axis with high > low (and low > 0 when logarithmic).
struct AxisRequest {
    DataExtent data;
    std::optional<double> low;
    std::optional<double> high;
    bool log = false;
    bool includeZero = false;
    double margin = 0.04; // of the span, each end
};

AxisScale axisOf(const AxisRequest &request);

// The least distance between neighbouring x values of a curve: half of it either side of a bar.
double narrowestSpacing(std::span<const double> x);

} // namespace board_test_plots
