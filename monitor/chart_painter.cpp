/*
 * Keeps the chart as two images, one for labels and axis and one for the plot, and puts them
 * together when asked. `update` must come first: it decides whether the new view continues the
 * picture, picks each strip's scale, then either redraws everything or advances the ring and draws
 * the columns on its right. The drawing methods read the stored scales and ring start, so those
 * are set before any strip is drawn. `paint` and `copyTo` change nothing and take labels and axis
 * from one image and the plot from the other.
 */
#include "chart_painter.h"

#include "pixel_copy.h"

#include <QPainter>

#include <optional>

namespace monitor {
namespace {

QString voltsText(double v)
{
    return QString::number(v, 'g', 4) + QStringLiteral(" V");
}

// The plot's pixels, column x at (x + first) % width.
struct Ring {
    // The stride counts pixels, not bytes, so it can be added to `bits` directly.
    QRgb *bits;
    qsizetype stride;
    int width;
    int first;

    QRgb *at(int x, int y) const { return bits + y * stride + (x + first) % width; }
};

// Writing through `bits()` detaches the image if its pixels are shared, so a ring is made anew for
// each drawing step rather than stored.
Ring ringOf(QImage &plot, int first)
{
    return {reinterpret_cast<QRgb *>(plot.bits()), plot.bytesPerLine() / qsizetype(sizeof(QRgb)),
            plot.width(), first};
}

// Rows [top, bottom] of column x.
void setColumn(const Ring &to, int x, int top, int bottom, QRgb colour)
{
    for (QRgb *p = to.at(x, top); top <= bottom; ++top, p += to.stride)
        *p = colour;
}

// Columns [from, width) of the channel as vertical runs, each reaching to its neighbour's
// extent so the trace stays joined; a broken column ends the trace and is marked across the
// strip.
void drawChannel(const Ring &to, const ChannelView &channel, VoltRange range, int from, int top,
                 int height, const ChartStyle &style)
{
    // The caller takes two rows off the strip, so a strip of one or two rows has none left for a
    // trace.
    if (height <= 0)
        return;
    // A view without columns gives width 0. That also keeps the test below from calling `column`,
    // which would divide by the number of columns.
    const int width = std::min(int(channel.columns.size()), to.width);
    const QRgb ink = style.ink.rgb(), lost = style.lost.rgb(), nonFinite = style.nonFinite.rgb();
    std::optional<std::pair<double, double>> previous; // min and max
    // When drawing starts in the middle, the column to the left is already in the picture. Its
    // extent is read again so the first new run joins it.
    if (from > 0 && from <= width && channel.column(from - 1).drawn()) {
        const Bucket &b = channel.column(from - 1).stats;
        previous = {b.min, b.max};
    }
    for (int x = from; x < width; ++x) {
        const Column &col = channel.column(x);
        if (!col.drawn()) {
            // Forgetting the extent keeps the next drawn column from being joined across the gap.
            // A column that no bucket covers gets no mark and shows the background.
            previous.reset();
            if (col.broken())
                setColumn(to, x, top, top + height - 1, col.stats.lost ? lost : nonFinite);
            continue;
        }
        double lo = col.stats.min, hi = col.stats.max;
        // Stretches the run just far enough to touch the neighbour. After a column of 1 to 2 V,
        // one of 4 to 5 V is drawn from 2 to 5 V; extents that already overlap stay as they are.
        if (previous) {
            lo = std::min(lo, previous->second);
            hi = std::max(hi, previous->first);
        }
        // Keeps the column's own extent, not the stretched one, or a single jump would widen the
        // runs after it.
        previous = {col.stats.min, col.stats.max};
        setColumn(to, x, rowOf(hi, range, top, height), rowOf(lo, range, top, height), ink);
    }
}

} // namespace

// True when the picture can be scrolled to this view. The view must have been computed from the
// very one drawn last, so a view skipped in between forces a full redraw. The store's run, size,
// names, channel count and the compared colours and font must also match, and at least one old
// column must still be in the window.
bool ChartPainter::follows(QSize size, const ChartView &view, const QStringList &names,
                           const ChartStyle &style) const
{
    return frame_.size() == size && view.followedColumn >= 0 &&
           view.followedColumn == lastColumn_ &&
           view.lastColumn - view.followedColumn < view.width && view.storeResets == storeResets_ &&
           view.width == plot_.width() && names == names_ &&
           view.channels.size() == ranges_.size() && style.background == background_ &&
           style.ink == ink_ && style.font == font_;
}

// A strip keeps its scale while its samples fit and fill a good part of it; a new one leaves
// room to grow, so a signal that spreads slowly is drawn again now and then, not at each step.
VoltRange ChartPainter::rangeFor(const Bucket &total, std::size_t strip) const
{
    const VoltRange fresh = voltRange(total);
    if (strip >= ranges_.size() || total.count == 0)
        return fresh;
    const VoltRange kept = ranges_[strip];
    const double span = total.max - total.min, keptSpan = kept.hi - kept.lo;
    // Infinite samples, or a difference too large for a double, make the comparisons below
    // meaningless.
    if (!std::isfinite(span) || !std::isfinite(keptSpan))
        return fresh;
    const bool fits = total.min >= kept.lo && total.max <= kept.hi;
    // A kept scale of 0 to 8 V stays while samples fit and span at least 2 V. Below that the strip
    // zooms in on the fresh range.
    if (fits && (span >= keptSpan / 4 || fresh == kept))
        return kept;
    // Samples that left the scale get a quarter of their span added at both ends: 0 to 4 V is
    // scaled as -1 to 5 V. A flat signal has no span to take a margin from and gets the fresh
    // range.
    if (!fits && span > 0) {
        Bucket roomy = total;
        roomy.min -= span / 4;
        roomy.max += span / 4;
        if (std::isfinite(roomy.max - roomy.min))
            return voltRange(roomy);
    }
    return fresh;
}

// Brings the picture to `view`. The comparisons with the old picture come before the stored state
// is overwritten, and the drawing comes after, as it reads the new `ranges_`.
ChartChange ChartPainter::update(QSize size, const ChartView &view, const QStringList &names,
                                 const ChartStyle &style)
{
    const bool follow = follows(size, view, names, style);
    std::vector<VoltRange> ranges;
    for (std::size_t i = 0; i < view.channels.size(); ++i)
        ranges.push_back(follow ? rangeFor(view.channels[i].total, i)
                                : voltRange(view.channels[i].total));
    std::vector<bool> rescaled(ranges.size());
    // Without a follow, `ranges_` may have another length, so `!follow` is tested first and the
    // old entry is not read.
    for (std::size_t i = 0; i < ranges.size(); ++i)
        rescaled[i] = !follow || ranges[i] != ranges_[i];
    names_ = names;
    ranges_ = std::move(ranges);
    lastColumn_ = view.lastColumn;
    storeResets_ = view.storeResets;
    background_ = style.background;
    ink_ = style.ink;
    font_ = style.font;
    if (!follow) {
        // New images start with undefined pixels; the full redraw below covers them. At an
        // unchanged size the old images are used again.
        if (frame_.size() != size) {
            frame_ = QImage(size, QImage::Format_RGB32);
            plot_ = QImage(plotArea(size).size(), QImage::Format_RGB32);
        }
        drawWhole(view, names, style);
        return {};
    }
    ChartChange change;
    change.whole = false;
    change.scrolled = int(view.lastColumn - view.followedColumn);
    // Moves the plot left by turning the ring. With 100 columns and a start of 98, a scroll by 3
    // gives a start of 1. The columns that left on the left reappear on the right with old pixels,
    // which the drawing from `keptColumns` on replaces.
    plotFirst_ = (plotFirst_ + change.scrolled) % plot_.width();
    const QRect plot = plotArea(size);
    change.redrawn = QRect(plot.left() + view.keptColumns, plot.top(),
                           plot.width() - view.keptColumns, plot.height());
    const int count = int(view.channels.size());
    std::optional<QPainter> labels; // only for a new scale: a painter costs more than the rest
    for (int i = 0; i < count; ++i) {
        if (!rescaled[std::size_t(i)]) {
            drawStrip(view, i, view.keptColumns, style);
            continue;
        }
        // A new scale moves the trace in the kept columns too, so the strip is drawn from column 0
        // and its label with it.
        drawStrip(view, i, 0, style);
        if (!labels)
            labels.emplace(&frame_);
        drawLabel(*labels, view, names, i, style);
        // Reports the strip across the whole width, since the volts in its label changed as well.
        change.redrawn += stripRect(size, i, count);
    }
    fillBelowStrips(count, view.keptColumns, style);
    change.redrawn += putTimes(view, style);
    return change;
}

// Splits the plot's share of `area` where the ring wraps, giving at most two pieces. Before the
// first `update` there is no picture and the result is empty.
std::vector<std::pair<QRect, QPoint>> ChartPainter::plotPieces(const QRect &area) const
{
    const QRect plot = plotArea(frame_.size());
    const QRect inPlot = (area & plot).translated(-plot.topLeft());
    if (inPlot.isEmpty())
        return {};
    // Up to the ring's seam, then from its start.
    const int seam = plot_.width() - plotFirst_;
    // With 100 columns and a start of 30 the seam is at 70: plot columns 0 to 69 lie at 30 to 99
    // in the ring, and 70 to 99 at 0 to 29.
    const QRect before = inPlot & QRect(0, 0, seam, plot.height());
    const QRect after = inPlot & QRect(seam, 0, plot.width() - seam, plot.height());
    std::vector<std::pair<QRect, QPoint>> pieces;
    if (!before.isEmpty())
        pieces.emplace_back(before.translated(plotFirst_, 0), before.topLeft() + plot.topLeft());
    if (!after.isEmpty())
        pieces.emplace_back(after.translated(-seam, 0), after.topLeft() + plot.topLeft());
    return pieces;
}

void ChartPainter::paint(QPainter &painter, const QRect &area) const
{
    // The plot area is cut out here because `frame_` holds no trace there, only what the last full
    // redraw filled in.
    for (const QRect &r : QRegion(area & frame_.rect()) - plotArea(frame_.size()))
        painter.drawImage(r.topLeft(), frame_, r);
    for (const auto &[from, at] : plotPieces(area))
        painter.drawImage(at, plot_, from);
}

// Splits `area` as `paint` does, but copies pixels without a painter. `shift` moves the
// destination only; `area` stays in the picture's coordinates.
void ChartPainter::copyTo(QImage &target, QPoint shift, const QRect &area) const
{
    for (const QRect &r : QRegion(area & frame_.rect()) - plotArea(frame_.size()))
        pixels::copy(target, r.topLeft() + shift, frame_, r);
    for (const auto &[from, at] : plotPieces(area))
        pixels::copy(target, at + shift, plot_, from);
}

void ChartPainter::drawWhole(const ChartView &view, const QStringList &names,
                             const ChartStyle &style)
{
    frame_.fill(style.background);
    // Has to be reset before the strips, which place their columns by it.
    plotFirst_ = 0;
    QPainter labels(&frame_);
    const int count = int(view.channels.size());
    for (int i = 0; i < count; ++i) {
        drawStrip(view, i, 0, style);
        drawLabel(labels, view, names, i, style);
    }
    fillBelowStrips(count, 0, style);
    drawAxis(labels, view, style);
}

// Row y of plot columns [from, width).
void ChartPainter::fillColumns(int y, int from, QRgb colour)
{
    const Ring ring = ringOf(plot_, plotFirst_);
    const int start = (from + plotFirst_) % ring.width;
    const int count = ring.width - from;
    QRgb *row = ring.bits + y * ring.stride;
    const int first = std::min(count, ring.width - start);
    // At most one wrap is needed. With 100 columns, a ring start of 30 and `from` 60, the row is
    // filled at 90 to 99 and then at 0 to 29.
    std::fill(row + start, row + start + first, colour);
    std::fill(row, row + (count - first), colour);
}

// Columns [from, width) of strip `index`: background, grid line and trace.
void ChartPainter::drawStrip(const ChartView &view, int index, int from, const ChartStyle &style)
{
    // A size with no room for the plot leaves `plot_` null, and its width of 0 would be a divisor
    // in the ring arithmetic.
    if (plot_.isNull() || from >= plot_.width())
        return;
    const QRect strip = stripRect(frame_.size(), index, int(view.channels.size()));
    for (int y = strip.top(); y < strip.bottom() && y < plot_.height(); ++y)
        fillColumns(y, from, style.background.rgb());
    if (strip.bottom() < plot_.height())
        fillColumns(strip.bottom(), from, style.grid.rgb());
    // Leaves out the strip's first row and its grid row, so a trace at the edge of the scale does
    // not paint over the line.
    drawChannel(ringOf(plot_, plotFirst_), view.channels[std::size_t(index)],
                ranges_[std::size_t(index)], from, strip.top() + 1, strip.height() - 2, style);
}

// Columns [from, width) of the rows under the last strip.
void ChartPainter::fillBelowStrips(int count, int from, const ChartStyle &style)
{
    if (plot_.isNull() || from >= plot_.width())
        return;
    // Division leaves rows over: 100 rows for 3 channels make strips of 33 and one spare row, 99.
    // Without channels the whole plot is filled.
    const int top = count > 0 ? stripRect(frame_.size(), count - 1, count).bottom() + 1 : 0;
    for (int y = top; y < plot_.height(); ++y)
        fillColumns(y, from, style.background.rgb());
}

void ChartPainter::drawLabel(QPainter &p, const ChartView &view, const QStringList &names,
                             int index, const ChartStyle &style)
{
    const QRect strip = stripRect(frame_.size(), index, int(view.channels.size()));
    const QRect box(2, strip.top() + 1, kLabelWidth - 6, strip.height() - 2);
    // Erases the old label first, as a strip that gets a new scale is labelled again over the old
    // text.
    p.fillRect(QRect(0, strip.top(), kLabelWidth, strip.height()), style.background);
    p.setPen(style.grid);
    p.drawLine(0, strip.bottom(), kLabelWidth, strip.bottom());
    p.drawLine(kLabelWidth - 1, strip.top(), kLabelWidth - 1, strip.bottom());
    p.setPen(style.ink);
    p.setFont(style.font);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
               names.value(index, QStringLiteral("Ch %1").arg(index)));
    // A channel without samples has no measured scale, so just its name is shown.
    if (view.channels[std::size_t(index)].total.count > 0) {
        const VoltRange range = ranges_[std::size_t(index)];
        p.drawText(box, Qt::AlignRight | Qt::AlignTop, voltsText(range.hi));
        p.drawText(box, Qt::AlignRight | Qt::AlignBottom, voltsText(range.lo));
    }
}

// Draws the axis under the plot.
void ChartPainter::drawAxis(QPainter &p, const ChartView &view, const ChartStyle &style)
{
    const QRect axis = axisArea(frame_.size());
    p.fillRect(axis, style.background);
    p.setFont(style.font);
    p.setPen(style.ink);
    p.drawText(axis.adjusted(kLabelWidth, 0, 0, 0), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("device time"));
    // The fill above erased the old times. Forgetting their text and boxes makes `putTimes` draw
    // them even if they read the same.
    times_.clear();
    timeBoxes_[0] = timeBoxes_[1] = QRect();
    putTimes(view, style);
}

// The axis's first and last time, put from pictures of their characters: they change at each
// refresh. Returns where they were and are.
QRegion ChartPainter::putTimes(const ChartView &view, const ChartStyle &style)
{
    const QRect axis = axisArea(frame_.size());
    // Early in a run the window reaches back before its start: 4 s into a 10 s window the first
    // time would be -6, and 0.000 s is shown.
    const QStringList times = {QString::number(std::max(view.fromSeconds, 0.0), 'f', 3) +
                                   QStringLiteral(" s"),
                               QString::number(view.toSeconds, 'f', 3) + QStringLiteral(" s")};
    // Compares the text as shown, so a change too small for three decimals redraws nothing.
    if (axis.isEmpty() || times == times_)
        return {};
    QRegion changed;
    const QRect box = axis.adjusted(kLabelWidth, 0, 0, 0);
    const Qt::Alignment sides[2] = {Qt::AlignLeft, Qt::AlignRight};
    for (int i = 0; i < 2; ++i) {
        // Both the old and the new box are reported, since a shorter text leaves erased pixels
        // outside its own box.
        changed += timeBoxes_[i];
        pixels::fill(frame_, timeBoxes_[i], style.background.rgb());
        timeBoxes_[i] =
            stamps_.put(frame_, times[i], box, sides[i], style.font, style.ink, style.background);
        changed += timeBoxes_[i];
    }
    times_ = times;
    return changed;
}

void paintChart(QPainter &painter, QSize size, const ChartView &view, const QStringList &names,
                const ChartStyle &style)
{
    // A new painter has no earlier picture to follow, so this is a full redraw.
    ChartPainter chart;
    chart.update(size, view, names, style);
    chart.paint(painter, QRect(QPoint(0, 0), size));
}

} // namespace monitor
