#include "chart_painter.h"

#include "chart_geometry.h"

#include <QPainter>

#include <optional>
#include <vector>

namespace monitor {
namespace {

QString voltsText(double v)
{
    return QString::number(v, 'g', 4) + QStringLiteral(" V");
}

// The channel's columns as vertical lines, each reaching to its neighbour's extent so the
// trace stays joined; a broken or empty column ends the trace and is marked.
void paintColumns(QPainter &p, const ChannelView &channel, QRect strip, int left,
                  const ChartStyle &style)
{
    const VoltRange range = voltRange(channel.total);
    std::vector<QLine> lines;
    lines.reserve(channel.columns.size());
    std::optional<std::pair<double, double>> previous; // min and max
    for (std::size_t i = 0; i < channel.columns.size(); ++i) {
        const Column &col = channel.columns[i];
        const int x = left + int(i);
        if (!col.drawn()) {
            previous.reset();
            if (col.broken())
                p.fillRect(x, strip.top(), 1, strip.height(),
                           col.stats.lost ? style.lost : style.nonFinite);
            continue;
        }
        double lo = col.stats.min, hi = col.stats.max;
        if (previous) {
            lo = std::min(lo, previous->second);
            hi = std::max(hi, previous->first);
        }
        previous = {col.stats.min, col.stats.max};
        lines.emplace_back(x, rowOf(hi, range, strip.top(), strip.height()), x,
                           rowOf(lo, range, strip.top(), strip.height()));
    }
    p.setPen(style.ink);
    p.drawLines(lines.data(), int(lines.size()));
}

void paintLabels(QPainter &p, const ChannelView &channel, QRect strip, const QString &name,
                 const ChartStyle &style)
{
    const VoltRange range = voltRange(channel.total);
    const QRect labels(2, strip.top(), kLabelWidth - 6, strip.height());
    p.setPen(style.ink);
    p.drawText(labels, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (channel.total.count == 0)
        return;
    p.drawText(labels, Qt::AlignRight | Qt::AlignTop, voltsText(range.hi));
    p.drawText(labels, Qt::AlignRight | Qt::AlignBottom, voltsText(range.lo));
}

void paintAxis(QPainter &p, QSize size, const ChartView &view, const ChartStyle &style)
{
    const QRect axis(kLabelWidth, size.height() - kAxisHeight, size.width() - kLabelWidth,
                     kAxisHeight);
    p.setPen(style.ink);
    p.drawText(axis, Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(std::max(view.fromSeconds, 0.0), 'f', 3) + QStringLiteral(" s"));
    p.drawText(axis, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("device time"));
    p.drawText(axis, Qt::AlignRight | Qt::AlignVCenter,
               QString::number(view.toSeconds, 'f', 3) + QStringLiteral(" s"));
}

} // namespace

void paintChart(QPainter &p, QSize size, const ChartView &view, const QStringList &names,
                const ChartStyle &style)
{
    p.fillRect(QRect(QPoint(0, 0), size), style.background);
    p.setFont(style.font);
    const int count = int(view.channels.size());
    const QRect plot = plotArea(size);
    for (int i = 0; i < count; ++i) {
        const QRect strip = stripRect(size, i, count);
        const ChannelView &channel = view.channels[std::size_t(i)];
        p.setPen(style.grid);
        p.drawLine(0, strip.bottom(), size.width(), strip.bottom());
        p.drawLine(plot.left() - 1, strip.top(), plot.left() - 1, strip.bottom());
        const QRect inner(strip.left(), strip.top() + 1, strip.width(), strip.height() - 2);
        paintColumns(p, channel, inner, plot.left(), style);
        paintLabels(p, channel, inner, names.value(i, QStringLiteral("Ch %1").arg(i)), style);
    }
    paintAxis(p, size, view, style);
}

} // namespace monitor
