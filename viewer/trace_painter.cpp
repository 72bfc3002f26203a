/*
 * Paints a TraceScene into an image in layers from back to front. A first painter draws the grid,
 * gap bands and strip labels; columns are then written straight into pixel memory; a second
 * painter adds sample lines, markers, cursors, the axis and the note. The passes get their strips
 * from the same traceStrip call, which keeps labels and traces aligned. Fitting a volt range and
 * choosing colours by channel or gap cause are here too.
 */
#include "trace_painter.h"

#include "cursor_figures.h"
#include "trace_geometry.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace viewer {
namespace {

// Rows [top, bottom] of column x, straight into the picture's pixels.
void setColumn(QImage &image, int x, int top, int bottom, QRgb colour)
{
    // The row and column must lie inside the image and its pixels be 32 bits wide; nothing is
    // checked here.
    auto *p = reinterpret_cast<QRgb *>(image.scanLine(top)) + x;
    // The stride is counted in pixels, so adding it moves one row down in the same column.
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (; top <= bottom; ++top, p += stride)
        *p = colour;
}

void drawColumns(QImage &image, const ChannelTrace &trace, const QRect &strip, QRgb colour)
{
    const int width = std::min(int(trace.columns.size()), strip.width());
    // The extent of the column to the left, or null at the start and after an empty column, so
    // that the trace is not joined across a break.
    const ColumnExtent *previous = nullptr;
    for (int x = 0; x < width; ++x) {
        const ColumnExtent &c = trace.columns[std::size_t(x)];
        if (c.empty()) {
            previous = nullptr;
            continue;
        }
        double lo = c.min, hi = c.max;
        // Stretches the column to touch its neighbour. If the previous one spans 0 to 1 V and this
        // one 2 to 3 V, lo drops to 1 V and no rows are left blank between them.
        if (previous) {
            lo = std::min(lo, double(previous->max));
            hi = std::max(hi, double(previous->min));
        }
        // Keeps the extent as fetched, not the stretched lo and hi, so a stretch does not carry
        // over into the columns that follow.
        previous = &c;
        // Rows grow downwards, so the highest voltage gives the top row. traceRow clamps values
        // outside the range to the strip's edge.
        const int top = traceRow(hi, trace.range.lo, trace.range.hi, strip.top(), strip.height());
        const int bottom =
            traceRow(lo, trace.range.lo, trace.range.hi, strip.top(), strip.height());
        setColumn(image, strip.left() + x, top, bottom, colour);
    }
}

void drawSamples(QPainter &p, const TraceScene &scene, const ChannelTrace &trace,
                 const QRect &strip, const QColor &colour)
{
    // The clip, antialiasing and brush set here would otherwise carry over to the next channel and
    // to the markers and cursors.
    p.save();
    // traceRow keeps the rows inside the strip, but the x positions are not clamped, so the clip
    // cuts off what runs past the sides.
    p.setClipRect(strip);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colour, 1.2));
    QPainterPath path;
    bool open = false;
    // Dots are 4.4 pixels across, so at 6 pixels per sample neighbours still stand apart.
    const bool dots = scene.pixelsPerSample >= 6;
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < trace.samples.size() && i < scene.sampleX.size(); ++i) {
        const float v = trace.samples[i];
        // A NaN closes the line, and the next finite sample starts a new one with moveTo.
        if (!std::isfinite(v)) {
            open = false;
            continue;
        }
        const QPointF at(strip.left() + scene.sampleX[i],
                         traceRow(v, trace.range.lo, trace.range.hi, strip.top(), strip.height()));
        if (open)
            path.lineTo(at);
        else
            path.moveTo(at);
        open = true;
        if (dots)
            points.push_back(at);
    }
    p.drawPath(path);
    p.setBrush(colour);
    for (const QPointF &at : points)
        p.drawEllipse(at, 2.2, 2.2);
    p.restore();
}

QString voltsLabel(double v)
{
    return siText(v, QStringLiteral("V"));
}

void drawStripLabels(QPainter &p, const ChannelTrace &trace, int index, const QRect &strip,
                     const TraceStyle &style)
{
    const QFontMetrics fm(style.font);
    // The box covers x from 2 to 87, leaving four pixels free before the plot starts at 92.
    const QRect label(2, strip.top(), kLabelWidth - 6, strip.height());
    p.setPen(traceColour(index));
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, trace.name);
    // Top value, name and bottom value share one box, so under three text lines of height they
    // would overlap; the name alone is kept.
    if (strip.height() < 3 * fm.height())
        return;
    p.setPen(style.ink);
    p.drawText(label, Qt::AlignRight | Qt::AlignTop, voltsLabel(trace.range.hi));
    p.drawText(label, Qt::AlignRight | Qt::AlignBottom, voltsLabel(trace.range.lo));
}

void drawGaps(QPainter &p, const TraceScene &scene, const QRect &plot, const TraceStyle &style)
{
    const QFontMetrics fm(style.font);
    for (const GapBand &g : scene.gaps) {
        // Trimming to one pixel beyond the plot keeps the conversions to int in range when a gap
        // reaches far outside a closely zoomed view.
        const double from = std::max(g.fromX, -1.0), to = std::min(g.toX, plot.width() + 1.0);
        if (to < 0 || from > plot.width())
            continue;
        // However narrow, a gap takes a whole pixel column.
        const int left = plot.left() + int(std::floor(from));
        // A band from 10.0 to 10.0 gets left 10 and right max(10, 11) = 11, one pixel wide.
        const int right = plot.left() + std::max(int(std::ceil(to)), int(std::floor(from)) + 1);
        const QRect band(left, plot.top(), right - left, plot.height());
        p.fillRect(band.intersected(plot), gapColour(g.cause));
        const QRect cause(left, 0, right - left, kMarkerHeight);
        p.fillRect(cause, gapColour(g.cause).darker(125));
        if (cause.width() >= fm.horizontalAdvance(g.cause) + 4) {
            p.setPen(style.ink);
            p.drawText(cause, Qt::AlignCenter, g.cause);
        }
    }
}

void drawCursor(QPainter &p, double x, const QRect &plot, const QColor &colour, const QString &name,
                bool active)
{
    const int at = plot.left() + int(std::lround(x));
    // A cursor outside the plot is left out, not pinned to the edge. QRect::right() is the last
    // column inside, so equality still draws.
    if (at < plot.left() || at > plot.right())
        return;
    p.setPen(QPen(colour, active ? 2 : 1, active ? Qt::SolidLine : Qt::DashLine));
    p.drawLine(at, plot.top(), at, plot.bottom());
    p.setPen(colour);
    p.drawText(QRect(at + 3, plot.top() + 1, 20, 16), Qt::AlignLeft | Qt::AlignTop, name);
}

void drawMarkers(QPainter &p, const TraceScene &scene, const QRect &plot, const TraceStyle &style)
{
    const QFontMetrics fm(style.font);
    for (const MarkerFlag &m : scene.markers) {
        const int at = plot.left() + int(std::lround(m.x));
        if (at < plot.left() || at > plot.right())
            continue;
        p.setPen(QPen(style.marker, 1, Qt::DotLine));
        p.drawLine(at, plot.top(), at, plot.bottom());
        // The flag fills rows 1 to 9, inside the 16 rows that tracePlotArea leaves free above the
        // strips.
        const QPolygon flag({QPoint(at, 1), QPoint(at + 8, 5), QPoint(at, 9)});
        p.setPen(style.marker);
        p.setBrush(style.marker);
        p.drawPolygon(flag);
        p.drawText(QRect(at + 10, 0, fm.horizontalAdvance(m.note) + 4, kMarkerHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, m.note);
    }
}

void drawAxis(QPainter &p, const TraceScene &scene, const QRect &plot, QSize size,
              const TraceStyle &style)
{
    p.setPen(style.ink);
    // QRect::bottom() is the last row of the plot, so the axis line takes the row just below it.
    p.drawLine(plot.left(), plot.bottom() + 1, plot.right(), plot.bottom() + 1);
    const QFontMetrics fm(style.font);
    for (std::size_t i = 0; i < scene.ticks.size() && i < scene.tickX.size(); ++i) {
        const int at = plot.left() + int(std::lround(scene.tickX[i]));
        p.drawLine(at, plot.bottom() + 1, at, plot.bottom() + 4);
        const int w = fm.horizontalAdvance(scene.ticks[i].text) + 4;
        p.drawText(QRect(at - w / 2, plot.bottom() + 4, w, size.height() - plot.bottom() - 4),
                   Qt::AlignHCenter | Qt::AlignTop, scene.ticks[i].text);
    }
}

} // namespace

QColor traceColour(int index)
{
    static const std::array<QColor, 8> colours{
        QColor(0, 0, 0),    QColor(200, 30, 30), QColor(0, 90, 200),  QColor(0, 130, 60),
        QColor(150, 70, 0), QColor(120, 0, 160), QColor(0, 130, 140), QColor(110, 110, 0)};
    // Colours repeat after eight channels: index 8 is black again, like index 0.
    return colours[std::size_t(index) % colours.size()];
}

QColor gapColour(const QString &cause)
{
    if (cause == QLatin1String("overrun"))
        return QColor(255, 200, 200);
    if (cause == QLatin1String("ramp break"))
        return QColor(255, 220, 160);
    if (cause == QLatin1String("recording drop"))
        return QColor(220, 200, 255);
    return QColor(215, 215, 215);
}

void paintTraces(QImage &image, const TraceScene &scene, const TraceStyle &style)
{
    image.fill(style.background);
    const QSize size = image.size();
    const QRect plot = tracePlotArea(size);
    {
        // The enclosing block ends this painter before drawColumns writes to the image through
        // scanLine. Gap bands are painted in this pass so that the traces lie over them.
        QPainter p(&image);
        p.setFont(style.font);
        p.setPen(style.grid);
        for (const double x : scene.tickX)
            p.drawLine(plot.left() + int(std::lround(x)), plot.top(),
                       plot.left() + int(std::lround(x)), plot.bottom());
        drawGaps(p, scene, plot, style);
        const int count = int(scene.channels.size());
        for (int i = 0; i < count; ++i) {
            const QRect strip = traceStrip(size, i, count);
            p.setPen(style.grid);
            p.drawLine(0, strip.bottom(), size.width(), strip.bottom());
            drawStripLabels(p, scene.channels[std::size_t(i)], i, strip, style);
        }
    }
    // The columns straight into the pixels: 16 strips of 2000 columns each frame.
    const int count = int(scene.channels.size());
    // setColumn writes QRgb values, so columns appear only in an RGB32 image, the format
    // TraceView::draw creates. Taking one row off the top and bottom keeps the trace clear of the
    // separator line at strip.bottom().
    if (!scene.samples && image.format() == QImage::Format_RGB32)
        for (int i = 0; i < count; ++i)
            drawColumns(image, scene.channels[std::size_t(i)],
                        traceStrip(size, i, count).adjusted(0, 1, 0, -1), traceColour(i).rgb());
    // A new painter starts with default settings, so the font is set again. What follows lies over
    // the traces.
    QPainter p(&image);
    p.setFont(style.font);
    if (scene.samples)
        for (int i = 0; i < count; ++i)
            drawSamples(p, scene, scene.channels[std::size_t(i)],
                        traceStrip(size, i, count).adjusted(0, 1, 0, -1), traceColour(i));
    drawMarkers(p, scene, plot, style);
    if (scene.cursorA)
        drawCursor(p, *scene.cursorA, plot, style.cursorA, QStringLiteral("A"),
                   !scene.cursorBActive);
    if (scene.cursorB)
        drawCursor(p, *scene.cursorB, plot, style.cursorB, QStringLiteral("B"),
                   scene.cursorBActive);
    drawAxis(p, scene, plot, size, style);
    if (!scene.note.isEmpty()) {
        p.setPen(style.ink);
        p.drawText(plot.adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignTop, scene.note);
    }
}

VoltRange fittedRange(const std::vector<ColumnExtent> &columns, const std::vector<float> &samples,
                      VoltRange fallback)
{
    // Starting inside out lets the first value set both bounds. If no value comes, hi stays below
    // lo and the fallback is returned.
    double lo = INFINITY, hi = -INFINITY;
    for (const ColumnExtent &c : columns)
        if (!c.empty()) {
            lo = std::min(lo, double(c.min));
            hi = std::max(hi, double(c.max));
        }
    for (const float v : samples)
        if (std::isfinite(v)) {
            lo = std::min(lo, double(v));
            hi = std::max(hi, double(v));
        }
    if (!(hi >= lo))
        return fallback;
    const double span = hi - lo;
    // From 1 to 3 V the margin is 0.1 V, giving 0.9 to 3.1 V. A flat trace at 5 V gets 0.05 V and
    // one at 0 V gets 0.001 V, because traceRow needs hi above lo to scale at all.
    const double margin = span > 0 ? span * 0.05 : std::max(std::fabs(hi) * 0.01, 1e-3);
    return {lo - margin, hi + margin};
}

} // namespace viewer
