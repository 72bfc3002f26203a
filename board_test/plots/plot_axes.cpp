/*
 * Fits a graph's frame, ticks and axis titles into a rectangle, then draws them. layoutGraph
 * settles the height first, since the y labels' width decides the left edge, and only then chooses
 * x ticks, whose last label may move the right edge. Painting is split in two so that curves can
 * go between the grid and the axes. Both painting functions need the layout together with the same
 * axes it was made from, because tick positions are worked out again from the scales.
 */
#include "plot_axes.h"

#include <algorithm>
#include <cmath>

namespace board_test_plots {
namespace {

// The end with the larger magnitude decides: an axis from -0.2 to 0.05 is judged by 0.2. The title
// and the tick request both come here, so they agree on the prefix.
UnitPrefix prefixOf(const AxisShown &a)
{
    if (a.scale.log)
        return {};
    return prefixFor(a.units, std::max(std::abs(a.scale.low), std::abs(a.scale.high)));
}

QString titleOf(const AxisShown &a, const UnitPrefix &prefix)
{
    if (a.units.isEmpty())
        return a.label;
    // All three parts are filled in by one call, so a "%1" within a label is not taken for a
    // placeholder. "Level" with prefix m and units V gives "Level (mV)".
    return QStringLiteral("%1 (%2%3)").arg(a.label, prefix.prefix, a.units);
}

// Gathers what chooseTicks needs; `extent` measures the room a label takes along the axis, which
// is its width for x and its height for y.
TickRequest requestOf(const AxisShown &a, double length, LabelExtent extent, double gap)
{
    return {a.scale, length, std::move(extent), gap, prefixOf(a), isSiUnit(a.units), a.integral};
}

double widestLabel(const std::vector<Tick> &ticks, const QFontMetricsF &metrics)
{
    double widest = 0;
    for (const Tick &t : ticks)
        widest = std::max(widest, metrics.horizontalAdvance(t.label));
    return widest;
}

std::vector<Tick> xTicksFor(const AxisShown &x, double width, const QFontMetricsF &metrics,
                            const PlotSizes &sizes)
{
    return chooseTicks(requestOf(
        x, width, [&](const QString &s) { return metrics.horizontalAdvance(s); }, sizes.em * 1.5));
}

} // namespace

GraphLayout layoutGraph(const QRectF &body, const QFontMetricsF &metrics, const PlotSizes &sizes,
                        const AxisShown &x, const AxisShown &y)
{
    GraphLayout l;
    l.body = body;
    l.xTitle = titleOf(x, prefixOf(x));
    l.yTitle = titleOf(y, prefixOf(y));
    // Half a line above, for the top tick label; below, the tick labels and the axis name.
    const double top = body.top() + sizes.em / 2;
    const double bottom = body.bottom() - sizes.tick - sizes.em * 2 - sizes.gap;
    // Returning early leaves the frame empty, which tells the caller that nothing fits. Titles,
    // and perhaps ticks, are already filled in by then, so test the frame and not those.
    if (bottom - top < sizes.em * 2)
        return l;
    // Labels on the y axis stack, so each takes one line's height whatever its text.
    l.yTicks = chooseTicks(requestOf(
        y, bottom - top, [&](const QString &) { return metrics.height(); }, sizes.em * 1.2));
    // From the left: one em for the turned title, a gap, the widest label, half a gap and the
    // tick. paintAxes places its parts by the same distances.
    const double left =
        body.left() + sizes.em + sizes.gap * 1.5 + widestLabel(l.yTicks, metrics) + sizes.tick;
    double right = body.right() - sizes.gap;
    if (right - left < sizes.em * 3)
        return l;
    l.xTicks = xTicksFor(x, right - left, metrics, sizes);
    // The last label may reach past the frame: give it room, then choose again.
    if (!l.xTicks.empty()) {
        // Half the label lies right of its tick. With the tick at 500, a label 40 wide and the
        // body ending at 510, it reaches 520, so the frame gives up 10.
        const double at = left + x.scale.fraction(l.xTicks.back().value) * (right - left);
        const double reach = at + metrics.horizontalAdvance(l.xTicks.back().label) / 2;
        if (reach > body.right()) {
            right -= reach - body.right();
            if (right - left < sizes.em * 3)
                return l;
            // The narrower frame may hold fewer ticks, so the earlier choice cannot be kept.
            l.xTicks = xTicksFor(x, right - left, metrics, sizes);
        }
    }
    l.frame = QRectF(QPointF(left, top), QPointF(right, bottom));
    return l;
}

void paintGrid(QPainter &painter, const GraphLayout &l, const AxisShown &x, const AxisShown &y,
               const AxisColors &colors, const PlotSizes &sizes)
{
    painter.setPen(QPen(colors.grid, sizes.line * 0.7));
    for (const Tick &t : l.xTicks) {
        const double px = l.frame.left() + x.scale.fraction(t.value) * l.frame.width();
        painter.drawLine(QPointF(px, l.frame.top()), QPointF(px, l.frame.bottom()));
    }
    for (const Tick &t : l.yTicks) {
        const double py = l.frame.bottom() - y.scale.fraction(t.value) * l.frame.height();
        painter.drawLine(QPointF(l.frame.left(), py), QPointF(l.frame.right(), py));
    }
}

void paintAxes(QPainter &painter, const GraphLayout &l, const AxisShown &x, const AxisShown &y,
               const AxisColors &colors, const PlotSizes &sizes)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QRectF &f = l.frame;
    painter.setPen(QPen(colors.axes, sizes.line));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(f);
    for (const Tick &t : l.xTicks) {
        const double px = f.left() + x.scale.fraction(t.value) * f.width();
        painter.setPen(QPen(colors.axes, sizes.line));
        painter.drawLine(QPointF(px, f.bottom()), QPointF(px, f.bottom() + sizes.tick));
        const double w = metrics.horizontalAdvance(t.label) + 1;
        // A label near an edge is shifted inside the body rather than centred on its tick.
        const double left = std::clamp(px - w / 2, l.body.left(), l.body.right() - w);
        painter.setPen(colors.text);
        painter.drawText(QRectF(left, f.bottom() + sizes.tick + sizes.gap / 2, w, sizes.em),
                         Qt::AlignCenter, t.label);
    }
    for (const Tick &t : l.yTicks) {
        // Fractions run upwards while device y runs downwards, hence the subtraction from the
        // bottom.
        const double py = f.bottom() - y.scale.fraction(t.value) * f.height();
        painter.setPen(QPen(colors.axes, sizes.line));
        painter.drawLine(QPointF(f.left() - sizes.tick, py), QPointF(f.left(), py));
        const double right = f.left() - sizes.tick - sizes.gap / 2;
        const double top = std::clamp(py - sizes.em / 2, l.body.top(), l.body.bottom() - sizes.em);
        painter.setPen(colors.text);
        painter.drawText(QRectF(l.body.left(), top, right - l.body.left(), sizes.em),
                         Qt::AlignRight | Qt::AlignVCenter, t.label);
    }
    painter.setPen(colors.text);
    const QRectF xTitle(f.left(), l.body.bottom() - sizes.em, f.width(), sizes.em);
    painter.drawText(xTitle, Qt::AlignCenter,
                     metrics.elidedText(l.xTitle, Qt::ElideRight, f.width()));
    painter.save();
    // After moving to the middle of the left side and turning by -90 degrees, x runs up the page
    // and y to the right. The box below is therefore a strip one em wide along the body's left
    // edge, and the title's room is the frame's height.
    painter.translate(l.body.left(), f.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-f.height() / 2, 0, f.height(), sizes.em), Qt::AlignCenter,
                     metrics.elidedText(l.yTitle, Qt::ElideRight, f.height()));
    painter.restore();
}

} // namespace board_test_plots
