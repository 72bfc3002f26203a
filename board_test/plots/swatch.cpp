/*
 * Picks the looks that tell pin cells apart and paints them, laying the hatch over the fill in a
 * second pass because a pattern brush covers only its lines.
 */
#include "swatch.h"

namespace board_test_plots {

Swatch levelSwatch(const PlotColors &colors)
{
    return {mixColors(colors.background, colors.level, 0.25), {}, Qt::NoBrush};
}

Swatch differsSwatch(const PlotColors &colors)
{
    return {colors.fault, colors.fault.darker(220), Qt::DiagCrossPattern};
}

void paintSwatch(QPainter &painter, const QRectF &area, const Swatch &swatch)
{
    painter.fillRect(area, swatch.fill);
    if (swatch.pattern != Qt::NoBrush)
        painter.fillRect(area, QBrush(swatch.hatch, swatch.pattern));
}

} // namespace board_test_plots
