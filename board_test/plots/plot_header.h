#pragma once

#include "plot.h"
#include "plot_sizes.h"
#include "swatch.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <optional>

#include <vector>

namespace board_test_plots {

struct LegendEntry {
    CurveStyle style = CurveStyle::Line;
    QColor color;
    QString text;
    std::optional<Swatch> swatch = {}; // a filled area's sample instead of the style's
};

// Paints the title, and the legend beside it or on a line of its own below when there is no
// room; returns the height used from the top of `area`.
double paintHeader(QPainter &painter, const QRectF &area, const QString &title,
                   const std::vector<LegendEntry> &legend, const QColor &textColor,
                   const PlotSizes &sizes);

} // namespace board_test_plots
