#pragma once

#include "plot_painter.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace board_test_plots {

// A filled area's look, shared by the cells of a plot and its legend.
struct Swatch {
    QColor fill;
    QColor hatch;
    Qt::BrushStyle pattern = Qt::NoBrush; // of the hatch over the fill
};

// A pin read high: a light plain fill of the level colour.
Swatch levelSwatch(const PlotColors &colors);
// A pin read other than written: the fault colour, opaque and cross-hatched, so that it stays
// apart from a level fill in hue, in pattern and in grey.
Swatch differsSwatch(const PlotColors &colors);

void paintSwatch(QPainter &painter, const QRectF &area, const Swatch &swatch);

} // namespace board_test_plots
