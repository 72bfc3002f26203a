#include "chart_painter.h"

#include "chart_geometry.h"

#include <QPainter>

#include <optional>

namespace monitor {
namespace {

QString voltsText(double v)
{
    return QString::number(v, 'g', 4) + QStringLiteral(" V");
}

// Rows [top, bottom] of column x; the image is detached once, by the caller.
void setColumn(QRgb *pixels, qsizetype stride, int x, int top, int bottom, QRgb colour)
{
    for (QRgb *p = pixels + top * stride + x; top <= bottom; ++top, p += stride)
        *p = colour;
}

// The channel's columns as vertical runs, each reaching to its neighbour's extent so the trace
// stays joined; a broken column ends the trace and is marked across the strip.
void drawChannel(QImage &image, const ChannelView &channel, int top, int height,
                 const ChartStyle &style)
{
    if (height <= 0)
        return;
    const VoltRange range = voltRange(channel.total);
    const int width = std::min(int(channel.columns.size()), image.width());
    auto *pixels = reinterpret_cast<QRgb *>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const QRgb ink = style.ink.rgb(), lost = style.lost.rgb(), nonFinite = style.nonFinite.rgb();
    std::optional<std::pair<double, double>> previous; // min and max
    for (int x = 0; x < width; ++x) {
        const Column &col = channel.columns[std::size_t(x)];
        if (!col.drawn()) {
            previous.reset();
            if (col.broken())
                setColumn(pixels, stride, x, top, top + height - 1,
                          col.stats.lost ? lost : nonFinite);
            continue;
        }
        double lo = col.stats.min, hi = col.stats.max;
        if (previous) {
            lo = std::min(lo, previous->second);
            hi = std::max(hi, previous->first);
        }
        previous = {col.stats.min, col.stats.max};
        setColumn(pixels, stride, x, rowOf(hi, range, top, height), rowOf(lo, range, top, height),
                  ink);
    }
}

} // namespace

void ChartPainter::drawTraces(const ChartView &view, const ChartStyle &style)
{
    plot_.fill(style.background);
    const int count = int(view.channels.size());
    const QSize size(plot_.width() + kLabelWidth, plot_.height() + kAxisHeight);
    for (int i = 0; i < count; ++i) {
        const QRect strip = stripRect(size, i, count);
        if (strip.bottom() < plot_.height()) {
            auto *row = reinterpret_cast<QRgb *>(plot_.scanLine(strip.bottom()));
            std::fill(row, row + plot_.width(), style.grid.rgb());
        }
        drawChannel(plot_, view.channels[std::size_t(i)], strip.top() + 1, strip.height() - 2,
                    style);
    }
}

void ChartPainter::drawLabels(const ChartView &view, const QStringList &names,
                              const ChartStyle &style)
{
    const int count = int(view.channels.size());
    if (labelTexts_.size() != 3 * count) {
        labelTexts_ = QStringList(3 * count);
        labels_.fill(style.background);
    }
    const QSize size(labels_.width(), labels_.height() + kAxisHeight);
    QPainter p(&labels_);
    p.setFont(style.font);
    for (int i = 0; i < count; ++i) {
        const Bucket &total = view.channels[std::size_t(i)].total;
        const VoltRange range = voltRange(total);
        const QString texts[3] = {names.value(i, QStringLiteral("Ch %1").arg(i)),
                                  total.count ? voltsText(range.hi) : QString(),
                                  total.count ? voltsText(range.lo) : QString()};
        if (std::equal(texts, texts + 3, labelTexts_.begin() + 3 * i))
            continue; // only the strips whose scale moved are drawn again
        std::copy(texts, texts + 3, labelTexts_.begin() + 3 * i);
        const QRect strip = stripRect(size, i, count);
        const QRect box(2, strip.top() + 1, kLabelWidth - 6, strip.height() - 2);
        p.fillRect(QRect(0, strip.top(), kLabelWidth, strip.height()), style.background);
        p.setPen(style.grid);
        p.drawLine(0, strip.bottom(), kLabelWidth, strip.bottom());
        p.drawLine(kLabelWidth - 1, strip.top(), kLabelWidth - 1, strip.bottom());
        p.setPen(style.ink);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, texts[0]);
        p.drawText(box, Qt::AlignRight | Qt::AlignTop, texts[1]);
        p.drawText(box, Qt::AlignRight | Qt::AlignBottom, texts[2]);
    }
}

void ChartPainter::paint(QPainter &p, QSize size, const ChartView &view, const QStringList &names,
                         const ChartStyle &style)
{
    const QRect plot = plotArea(size);
    if (plot_.size() != plot.size())
        plot_ = QImage(plot.size(), QImage::Format_RGB32);
    if (labels_.size() != QSize(kLabelWidth, plot.height())) {
        labels_ = QImage(QSize(kLabelWidth, plot.height()), QImage::Format_RGB32);
        labels_.fill(style.background);
        labelTexts_.clear();
    }
    if (!plot.isEmpty()) {
        drawTraces(view, style);
        drawLabels(view, names, style);
        p.drawImage(plot.topLeft(), plot_);
        p.drawImage(QPoint(0, 0), labels_);
    }
    const QRect axis(0, plot.height(), size.width(), size.height() - plot.height());
    p.fillRect(axis, style.background);
    p.setFont(style.font);
    p.setPen(style.ink);
    const QRect text = axis.adjusted(kLabelWidth, 0, 0, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(std::max(view.fromSeconds, 0.0), 'f', 3) + QStringLiteral(" s"));
    p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("device time"));
    p.drawText(text, Qt::AlignRight | Qt::AlignVCenter,
               QString::number(view.toSeconds, 'f', 3) + QStringLiteral(" s"));
}

void paintChart(QPainter &painter, QSize size, const ChartView &view, const QStringList &names,
                const ChartStyle &style)
{
    ChartPainter().paint(painter, size, view, names, style);
}

} // namespace monitor
