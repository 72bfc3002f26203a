#pragma once

#include "line_figures.h"
#include "plot.h"

#include <memory>

namespace line_report {

// A measurement's histogram with its limits marked, and its run chart (each value in the order
// the runs started, or each bucket of runs as a bar from its lowest to its highest value; the
// limits as lines). The plots point into the curves held here.
struct MeasurementCharts {
    board_test::Curve histogram;
    board_test::Curve values;
    board_test::Curve low;
    board_test::Curve high;
    board_test_plots::Plot histogramPlot;
    board_test_plots::Plot runChart;
};

std::unique_ptr<MeasurementCharts> chartsOf(const results::MeasurementFigures &m);

// The histogram's bins of `values` over [low, high]: their centres and counts.
struct Bins {
    std::vector<double> centres;
    std::vector<double> counts;
};
Bins binsOf(const std::vector<double> &values, double low, double high, int count);

} // namespace line_report
