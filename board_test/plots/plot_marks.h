#pragma once

#include "pixel_map.h"
#include "plot_sizes.h"
#include "plot.h"

#include <QColor>
#include <QPainter>

#include <vector>

namespace board_test_plots {

// Where each mark's label goes: labels that would touch go on the next row down.
struct MarkLabel {
    double x = 0; // the mark, in pixels
    QRectF box;   // its label
    QString text;
};

std::vector<MarkLabel> placeMarkLabels(const std::vector<PlotMark> &marks, const PixelMap &map,
                                       const QFontMetricsF &metrics, const PlotSizes &sizes);

// Dashed lines across the frame at the marks within it, each with its label at the top.
void paintMarks(QPainter &painter, const std::vector<PlotMark> &marks, const PixelMap &map,
                const QColor &line, const QColor &background, const PlotSizes &sizes);

} // namespace board_test_plots
