/*
 * Paints a plot's title and legend and reports the height they took, so that the caller can place
 * the body below. The legend is measured first, which decides whether it shares the title's line.
 * legendWidth and paintLegend must advance by the same amounts for each entry, or a legend beside
 * the title would miss the right edge.
 */
#include "plot_header.h"

#include "series_painter.h"

#include <QFontMetricsF>

namespace board_test_plots {
namespace {

double legendWidth(const std::vector<LegendEntry> &legend, const QFontMetricsF &metrics,
                   const PlotSizes &sizes)
{
    double width = 0;
    for (const LegendEntry &e : legend)
        width += sizes.em * 1.4 + metrics.horizontalAdvance(e.text) + sizes.gap * 2;
    return width;
}

void paintLegend(QPainter &p, QPointF start, const std::vector<LegendEntry> &legend,
                 const QColor &textColor, const PlotSizes &sizes)
{
    const QFontMetricsF metrics(p.font(), p.device());
    double x = start.x();
    for (const LegendEntry &e : legend) {
        p.save();
        // The sample's centre. A swatch reaches 0.35 em either way, from 0.25 to 0.95 em, clear of
        // the text that starts at 1.4 em.
        const QPointF at(x + sizes.em * 0.6, start.y() + sizes.em / 2);
        if (e.swatch) {
            const double half = sizes.em * 0.35;
            paintSwatch(p, QRectF(at.x() - half, at.y() - half, half * 2, half * 2), *e.swatch);
        } else {
            paintLegendSample(p, e.style, at, e.color, sizes);
        }
        p.restore();
        x += sizes.em * 1.4;
        const double width = metrics.horizontalAdvance(e.text);
        p.setPen(textColor);
        // One pixel more than measured, so that rounding does not cut the last letter.
        p.drawText(QRectF(x, start.y(), width + 1, sizes.em), Qt::AlignLeft | Qt::AlignVCenter,
                   e.text);
        x += width + sizes.gap * 2;
    }
}

} // namespace

double paintHeader(QPainter &painter, const QRectF &area, const QString &title,
                   const std::vector<LegendEntry> &legend, const QColor &textColor,
                   const PlotSizes &sizes)
{
    QFont bold = painter.font();
    bold.setBold(true);
    // Measured in bold, the font the title is drawn in; the normal font could give too small a
    // width.
    const QFontMetricsF titleMetrics(bold, painter.device());
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double titleWidth = titleMetrics.horizontalAdvance(title);
    const double wanted = legendWidth(legend, metrics, sizes);
    // A title of 120, an em of 16 and a legend of 200 need 336: they share a line in an area 340
    // wide, but not in one 330 wide.
    const bool beside = titleWidth + sizes.em + wanted <= area.width();

    painter.save();
    painter.setFont(bold);
    painter.setPen(textColor);
    const QString shown = titleMetrics.elidedText(title, Qt::ElideRight, area.width());
    painter.drawText(QRectF(area.left(), area.top(), area.width(), sizes.em),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.restore();
    if (legend.empty())
        return sizes.em;
    if (beside) {
        // The measured width ends with two gaps after the last entry; starting one gap further
        // right leaves one of them at the edge.
        paintLegend(painter, QPointF(area.right() - wanted + sizes.gap, area.top()), legend,
                    textColor, sizes);
        return sizes.em;
    }
    paintLegend(painter, QPointF(area.left(), area.top() + sizes.em), legend, textColor, sizes);
    return sizes.em * 2;
}

} // namespace board_test_plots
