#pragma once

#include "axis_ticks.h"
#include "plot_sizes.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <vector>

namespace board_test_plots {

// What an axis shows: its scale, name, units, and whether its values are whole numbers.
struct AxisShown {
    AxisScale scale;
    QString label;
    QString units;
    bool integral = false;
};

// A graph's frame within `body` (the area below the title), with room left for the tick
// labels and the axis names, and the ticks that fit it. An empty frame when there is no room.
struct GraphLayout {
    QRectF body;
    QRectF frame;
    std::vector<Tick> xTicks;
    std::vector<Tick> yTicks;
    QString xTitle; // name and units, with the prefix the labels use
    QString yTitle;
};

GraphLayout layoutGraph(const QRectF &body, const QFontMetricsF &metrics, const PlotSizes &sizes,
                        const AxisShown &x, const AxisShown &y);

struct AxisColors {
    QColor axes;
    QColor text;
    QColor grid;
};

void paintGrid(QPainter &painter, const GraphLayout &layout, const AxisShown &x, const AxisShown &y,
               const AxisColors &colors, const PlotSizes &sizes);

// The frame, ticks, tick labels and axis names.
void paintAxes(QPainter &painter, const GraphLayout &layout, const AxisShown &x, const AxisShown &y,
               const AxisColors &colors, const PlotSizes &sizes);

} // namespace board_test_plots
