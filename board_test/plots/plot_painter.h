#pragma once

#include "plot.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRectF>

#include <vector>

namespace board_test_plots {

struct PlotColors {
    QColor background;
    QColor axes;
    QColor text;
    QColor grid;
    std::vector<QColor> series;
    QColor fault = QColor(200, 30, 30); // pins that differ
    QColor level = QColor(0, 80, 170);  // port A's levels read

    static PlotColors print(); // black on white
    static PlotColors fromPalette(const QPalette &palette);
};

// `share` of b mixed into a.
QColor mixColors(const QColor &a, const QColor &b, double share);

// Paints the plot within `area` only, in painter.font(); sizes follow the font, so the same
// call suits a widget and a page. Curves with many points are drawn a pixel column at a time.
void paintPlot(QPainter &painter, const QRectF &area, const Plot &plot, const PlotColors &colors);

} // namespace board_test_plots
