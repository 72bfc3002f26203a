/*
 * Draws one curve in the style its series asks for, in the pixels that a PixelMap gives.
 * paintSeries picks the painter; points, bars and steps are drawn singly while they are few, and
 * go through reduceByColumn once the curve is dense. Lines take the reduced way at any size, and
 * ranges at none. The painters set the pen and brush they need and don't put the old ones back, so
 * callers can't count on either afterwards.
 */
#include "series_painter.h"

#include "column_reduce.h"

#include <QLineF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace board_test_plots {
namespace {

QPen linePen(const QColor &color, const PlotSizes &sizes)
{
    QPen pen(color, sizes.line);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Only points with both coordinates finite count, and curves with x and y of unequal length are
// cut to the shorter, as in the loops below.
std::size_t finitePoints(const board_test::Curve &c)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::min(c.x.size(), c.y.size()); ++i)
        n += std::isfinite(c.x[i]) && std::isfinite(c.y[i]);
    return n;
}

// Few points are drawn one by one; more than the frame has columns, a column at a time.
bool dense(const board_test::Curve &c, const PixelMap &map, const PlotSizes &sizes)
{
    // A frame 600 pixels wide with a pen of 1.5 holds 400 columns: 400 finite points are still
    // drawn singly, 401 are not.
    return double(finitePoints(c)) > map.frame.width() / sizes.line;
}

void paintLine(QPainter &p, const std::vector<ColumnRun> &runs, const QColor &color,
               const PlotSizes &sizes)
{
    std::vector<QLineF> lines;
    // A run adds two lines at most: the link from the run before and its own upright stroke.
    lines.reserve(runs.size() * 2);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ColumnRun &r = runs[i];
        // The link goes from the last point of the run before to the first of this one. It reads
        // runs[i - 1], so the first run must come unjoined.
        if (r.joined)
            lines.emplace_back(runs[i - 1].xLast, runs[i - 1].yLast, r.xFirst, r.yFirst);
        // The stroke covers everything between the column's extremes, so a spike narrower than a
        // pixel column still shows. A run at one height needs none.
        if (r.high > r.low)
            lines.emplace_back((r.xFirst + r.xLast) / 2, r.low, (r.xFirst + r.xLast) / 2, r.high);
    }
    p.setPen(linePen(color, sizes));
    p.drawLines(lines.data(), int(lines.size()));
    // A point with no neighbour on either side would draw nothing: give it a dot.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The last run has no successor to ask, so the index is tested before runs[i + 1] is read.
        const bool alone = !runs[i].joined && (i + 1 == runs.size() || !runs[i + 1].joined);
        if (alone && runs[i].high == runs[i].low)
            p.drawEllipse(QPointF(runs[i].xFirst, runs[i].yFirst), sizes.line, sizes.line);
    }
}

void paintPoints(QPainter &p, const board_test::Curve &c, const PixelMap &map, const QColor &color,
                 const PlotSizes &sizes)
{
    if (dense(c, map, sizes)) {
        std::vector<QLineF> lines;
        // One stroke from the lowest to the highest point of a column stands for all its points,
        // so the cost follows the frame's width and not the curve's length.
        for (const ColumnRun &r : reduceByColumn(c.x, c.y, map, sizes.line))
            lines.emplace_back(r.xFirst, r.low, r.xFirst, r.high);
        p.setPen(linePen(color, sizes));
        p.drawLines(lines.data(), int(lines.size()));
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (std::size_t i = 0; i < std::min(c.x.size(), c.y.size()); ++i) {
        const QPointF at = map.at(c.x[i], c.y[i]);
        if (std::isfinite(c.x[i]) && std::isfinite(c.y[i]) && std::isfinite(at.x()))
            p.drawEllipse(at, sizes.marker, sizes.marker);
    }
}

// The narrowest distance between neighbouring bars, in pixels.
double barPitch(const std::vector<QPointF> &tops)
{
    // Stays infinite for fewer than two distinct places, which the callers catch with isfinite.
    // Only neighbours in the list are compared, so the result is the narrowest distance only for
    // points in x order. Equal places are passed over, or one repeated x would shrink the bars to
    // nothing.
    double pitch = INFINITY;
    for (std::size_t i = 1; i < tops.size(); ++i) {
        const double d = std::abs(tops[i].x() - tops[i - 1].x());
        if (d > 0)
            pitch = std::min(pitch, d);
    }
    return pitch;
}

void paintBars(QPainter &p, const board_test::Curve &c, const PixelMap &map, const QColor &color,
               const PlotSizes &sizes, double baseline)
{
    const double base = map.py(baseline);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    if (dense(c, map, sizes)) {
        for (const ColumnRun &r : reduceByColumn(c.x, c.y, map, sizes.line)) {
            // low and high are pixel heights here, so the smaller is the upper one. Taking the
            // baseline in makes the bar reach it from either side: a run from 120 to 180 over a
            // base at 300 gives a bar from 120 to 300.
            const double top = std::min(r.low, base), bottom = std::max(r.high, base);
            p.drawRect(QRectF(r.xFirst, top, sizes.line, bottom - top));
        }
        return;
    }
    std::vector<QPointF> tops;
    for (std::size_t i = 0; i < std::min(c.x.size(), c.y.size()); ++i)
        if (std::isfinite(c.x[i]) && std::isfinite(c.y[i]) && std::isfinite(map.px(c.x[i])))
            tops.push_back(map.at(c.x[i], c.y[i]));
    const double pitch = barPitch(tops);
    // Bars 10 pixels apart become 8 wide and leave a gap of 2. A lone bar has no pitch and takes a
    // text line's height as its width.
    const double width = std::max(sizes.line, std::isfinite(pitch) ? pitch * 0.8 : sizes.em);
    // A bar of nothing still shows where its bin is.
    for (const QPointF &t : tops)
        p.drawRect(QRectF(t.x() - width / 2, std::min(t.y(), base), width,
                          std::max(sizes.line, std::abs(base - t.y()))));
}

// The pairs of points whose ends both show, in pixels, each as its top and bottom; an odd last
// point is a pair of itself.
std::vector<QLineF> rangesOf(const board_test::Curve &c, const PixelMap &map)
{
    std::vector<QLineF> ranges;
    const std::size_t n = std::min(c.x.size(), c.y.size());
    auto shows = [&](std::size_t i) {
        return std::isfinite(c.x[i]) && std::isfinite(c.y[i]) && std::isfinite(map.px(c.x[i]));
    };
    for (std::size_t i = 0; i < n; i += 2) {
        // With five points the last pair starts at 4, and min(5, 4) pairs it with itself. Pairs go
        // by index, so a point that can't be shown drops its own pair and doesn't shift those
        // after it.
        const std::size_t j = std::min(i + 1, n - 1);
        if (shows(i) && shows(j))
            ranges.emplace_back(map.at(c.x[i], c.y[i]), map.at(c.x[j], c.y[j]));
    }
    return ranges;
}

void paintRanges(QPainter &p, const board_test::Curve &c, const PixelMap &map, const QColor &color,
                 const PlotSizes &sizes)
{
    const std::vector<QLineF> ranges = rangesOf(c, map);
    std::vector<QPointF> places;
    for (const QLineF &r : ranges)
        places.push_back(r.p1());
    const double pitch = barPitch(places);
    // A lone range gets 0.6 of the em by way of the upper bound. std::clamp needs its bounds in
    // order, so sizes.line must not exceed that: with a line of 1 the em has to be at least about
    // 1.7.
    const double width =
        std::clamp(std::isfinite(pitch) ? pitch * 0.6 : sizes.em, sizes.line, sizes.em * 0.6);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const QLineF &r : ranges) {
        const double top = std::min(r.y1(), r.y2()), bottom = std::max(r.y1(), r.y2());
        // Half a line is added at each end, so a range whose two values are equal is still one
        // line high.
        p.drawRect(
            QRectF(r.x1() - width / 2, top - sizes.line / 2, width, bottom - top + sizes.line));
    }
}

// The runs of consecutive points that can be shown, in pixels.
std::vector<std::vector<QPointF>> shownRuns(const board_test::Curve &c, const PixelMap &map)
{
    // Starts with one empty run so that back() is valid. A new run opens only after a filled one,
    // so several gaps in a row make a single break; the last run may stay empty, and paintSteps
    // skips it.
    std::vector<std::vector<QPointF>> runs(1);
    for (std::size_t i = 0; i < std::min(c.x.size(), c.y.size()); ++i) {
        const QPointF at = map.at(c.x[i], c.y[i]);
        if (std::isfinite(c.x[i]) && std::isfinite(c.y[i]) && !std::isnan(at.x()))
            runs.back().push_back(at);
        else if (!runs.back().empty())
            runs.emplace_back();
    }
    return runs;
}

void paintSteps(QPainter &p, const board_test::Curve &c, const PixelMap &map, const QColor &color,
                const PlotSizes &sizes)
{
    // All runs share this path, each opened by a moveTo that keeps the gaps open. Dots are drawn
    // at once, the path after the loop.
    QPainterPath path;
    for (const std::vector<QPointF> &run : shownRuns(c, map)) {
        if (run.empty())
            continue;
        const bool onePlace =
            std::all_of(run.begin(), run.end(), [&](const QPointF &q) { return q == run.front(); });
        if (onePlace) { // a level with no neighbour, or all on one spot: a dot
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(run.front(), sizes.line, sizes.line);
            continue;
        }
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (i == 0) {
                path.moveTo(run[i]);
                continue;
            }
            // The old level holds up to the new x, then jumps: from (10, 50) to (20, 30) the path
            // goes by way of (20, 50).
            path.lineTo(run[i].x(), run[i - 1].y());
            path.lineTo(run[i]);
        }
    }
    // Set after the loop because a dot leaves no pen and a filled brush, which would fill the path
    // and drop its outline.
    p.setPen(linePen(color, sizes));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

} // namespace

void paintSeries(QPainter &painter, const PlotSeries &series, const PixelMap &map,
                 const QColor &color, const PlotSizes &sizes, double baseline)
{
    if (!series.curve)
        return;
    const board_test::Curve &c = *series.curve;
    switch (series.style) {
    case CurveStyle::Points:
        paintPoints(painter, c, map, color, sizes);
        return;
    case CurveStyle::Bars:
        paintBars(painter, c, map, color, sizes, baseline);
        return;
    case CurveStyle::Ranges:
        paintRanges(painter, c, map, color, sizes);
        return;
    case CurveStyle::Steps:
        // With more points than columns the single steps can't be told apart, so a dense curve
        // falls through to the reduced line.
        if (!dense(c, map, sizes)) {
            paintSteps(painter, c, map, color, sizes);
            return;
        }
        break;
    case CurveStyle::Line:
        break;
    }
    paintLine(painter, reduceByColumn(c.x, c.y, map, sizes.line), color, sizes);
}

void paintLegendSample(QPainter &painter, CurveStyle style, QPointF at, const QColor &color,
                       const PlotSizes &sizes)
{
    const double half = sizes.em * 0.6;
    switch (style) {
    case CurveStyle::Points:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(at, sizes.marker * 1.3, sizes.marker * 1.3);
        return;
    case CurveStyle::Bars:
        painter.fillRect(QRectF(at.x() - half / 2, at.y() - half / 2, half, half), color);
        return;
    case CurveStyle::Ranges:
        painter.fillRect(QRectF(at.x() - half / 4, at.y() - half, half / 2, 2 * half), color);
        return;
    case CurveStyle::Line:
    case CurveStyle::Steps:
        painter.setPen(linePen(color, sizes));
        painter.drawLine(QPointF(at.x() - half, at.y()), QPointF(at.x() + half, at.y()));
        return;
    }
}

} // namespace board_test_plots
