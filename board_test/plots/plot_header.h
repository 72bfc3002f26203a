#pragma once

#include "plot_sizes.h"
#include "plot.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <vector>

namespace board_test_plots {

struct LegendEntry {
    CurveStyle style = CurveStyle::Line;
    QColor color;
    QString text;
};

// Paints the title, and the legend beside it or on a line of its own below when there is no
// room; returns the height used from the top of `area`.
double paintHeader(QPainter &painter, const QRectF &area, const QString &title,
                   const std::vector<LegendEntry> &legend, const QColor &textColor,
                   const PlotSizes &sizes);

} // namespace board_test_plots
