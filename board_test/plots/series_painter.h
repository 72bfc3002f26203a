#pragma once

#include "pixel_map.h"
#include "plot_sizes.h"
#include "plot.h"

#include <QColor>
#include <QPainter>

namespace board_test_plots {

// One series in its style within the map's frame. Bars stand on `baseline` (a y value).
void paintSeries(QPainter &painter, const PlotSeries &series, const PixelMap &map,
                 const QColor &color, const PlotSizes &sizes, double baseline);

// The small sample of a series' style that a legend shows, centred on `at`.
void paintLegendSample(QPainter &painter, CurveStyle style, QPointF at, const QColor &color,
                       const PlotSizes &sizes);

} // namespace board_test_plots
