#pragma once

#include "result.h"

#include <QString>

#include <optional>
#include <vector>

namespace board_test_plots {

// Ranges: the points in pairs, (x, low) then (x, high), each pair a bar from low to high.
enum class CurveStyle { Line, Bars, Points, Steps, Ranges };

// A vertical marker, e.g. a harmonic.
struct PlotMark {
    double x = 0;
    QString label;
};

struct PlotSeries {
    const board_test::Curve *curve = nullptr;
    CurveStyle style = CurveStyle::Line;
    QString legend = {}; // empty: not in the legend
};

// A graph of curves, or port A's pins: the first series the levels written, the second those
// read back, one bit a pin.
enum class PlotForm { Graph, PinGrid };

struct Plot {
    QString title;
    QString xLabel;
    QString yLabel;
    std::vector<PlotSeries> series;
    std::vector<PlotMark> marks;
    QString xUnits = {}; // V, Hz and s get a prefix on a linear axis (mV, kHz)
    QString yUnits = {};
    std::optional<double> xLow = {}; // fixed ends; else from the data
    std::optional<double> xHigh = {};
    std::optional<double> yLow = {};
    std::optional<double> yHigh = {};
    bool xLog = false;
    bool yIncludesZero = false;
    PlotForm form = PlotForm::Graph;
};

// The plots of a step, pointing into step.curves: valid while the step is.
std::vector<Plot> plotsOf(const board_test::StepResult &step);

} // namespace board_test_plots
