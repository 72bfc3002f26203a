#pragma once

#include "axis_ticks.h"

#include <QPointF>
#include <QRectF>

namespace board_test_plots {

// Data to device pixels within a plot's frame. Values far outside are held a frame's size
// beyond it: the clip hides them, and the numbers stay small.
struct PixelMap {
    AxisScale x;
    AxisScale y;
    QRectF frame;

    double px(double value) const;
    double py(double value) const;
    QPointF at(double xValue, double yValue) const { return {px(xValue), py(yValue)}; }
};

} // namespace board_test_plots
