/*
 * Paints a whole plot: background, header, then either the pin grid or a graph in the space left.
 * For a graph, the finite points give the extents, these give the axes, and the axes give the
 * layout. The grid, series, marks and frame are then painted in that order, each over the one
 * before. Series and marks are clipped to the frame, and the caller's painter state is restored at
 * the end.
 */
#include "plot_painter.h"

#include "pin_grid_painter.h"
#include "pixel_map.h"
#include "plot_axes.h"
#include "plot_header.h"
#include "plot_marks.h"
#include "plot_range.h"
#include "series_painter.h"

#include <QFontMetricsF>

#include <cmath>

namespace board_test_plots {
namespace {

// Values are added to both in pairs, so x.count == 0 means that there is no y data either.
struct Extents {
    DataExtent x;
    DataExtent y;
};

// Only points with both coordinates shown count.
Extents extentsOf(const Plot &plot)
{
    Extents e;
    for (const PlotSeries &s : plot.series) {
        if (!s.curve)
            continue;
        const board_test::Curve &c = *s.curve;
        for (std::size_t i = 0; i < std::min(c.x.size(), c.y.size()); ++i) {
            // A logarithmic axis has no place for zero or below, so such points must not stretch
            // either axis.
            if (std::isfinite(c.x[i]) && std::isfinite(c.y[i]) && (!plot.xLog || c.x[i] > 0)) {
                e.x.add(c.x[i]);
                e.y.add(c.y[i]);
            }
        }
    }
    return e;
}

// Bars are as wide as the narrowest gap between them: half of it more at either end.
double barOverhang(const Plot &plot, const DataExtent &x)
{
    // Stays infinite when no spacing is found, which leads to the single bar case below.
    double narrowest = INFINITY;
    bool bars = false;
    for (const PlotSeries &s : plot.series) {
        if (s.curve && s.style == CurveStyle::Bars) {
            bars = true;
            narrowest = std::min(narrowest, narrowestSpacing(s.curve->x));
        }
    }
    if (!bars)
        return 0;
    if (std::isfinite(narrowest))
        return narrowest / 2;
    // A single bar: a few codes either side, so that its own is labelled.
    return x.integral ? 2.5 : std::max(0.5, std::abs(x.low) * 0.05);
}

AxisShown xAxisOf(const Plot &plot, const Extents &e)
{
    AxisRequest r{e.x, plot.xLow, plot.xHigh, plot.xLog, false};
    // Bars at 0 to 10 with a spacing of 1 overhang by 0.5, so the axis data becomes -0.5 to 10.5.
    // A logarithmic axis is left alone, where the lower end could drop to zero or less.
    if (const double overhang = barOverhang(plot, e.x); overhang > 0 && e.x.count && !plot.xLog) {
        r.data.add(e.x.low - overhang);
        r.data.add(e.x.high + overhang);
        // Added ends such as -0.5 are no whole numbers, so the flag is taken from the real data
        // again.
        r.data.integral = e.x.integral;
        // The overhang is already the room at the ends.
        r.margin = 0;
    }
    return {axisOf(r), plot.xLabel, plot.xUnits, e.x.integral && e.x.count > 0};
}

AxisShown yAxisOf(const Plot &plot, const Extents &e)
{
    const AxisRequest r{e.y, plot.yLow, plot.yHigh, false, plot.yIncludesZero};
    return {axisOf(r), plot.yLabel, plot.yUnits, e.y.integral && e.y.count > 0};
}

std::vector<LegendEntry> legendOf(const Plot &plot, const PlotColors &colors)
{
    if (plot.form == PlotForm::PinGrid)
        return pinGridLegend(plot, colors);
    std::vector<LegendEntry> legend;
    // Colours go by the series index, not the legend's, so they match paintGraph even when an
    // earlier series has no legend text. The index wraps round when there are more series than
    // colours.
    for (std::size_t i = 0; i < plot.series.size(); ++i)
        if (!plot.series[i].legend.isEmpty())
            legend.push_back(
                {plot.series[i].style,
                 colors.series.empty() ? colors.text : colors.series[i % colors.series.size()],
                 plot.series[i].legend});
    return legend;
}

void paintNote(QPainter &p, const QRectF &where, const QColor &color)
{
    p.setPen(color);
    p.drawText(where, Qt::AlignCenter, QStringLiteral("no data"));
}

void paintGraph(QPainter &p, const QRectF &body, const Plot &plot, const PlotColors &colors,
                const PlotSizes &sizes)
{
    const Extents e = extentsOf(plot);
    const AxisShown x = xAxisOf(plot, e);
    const AxisShown y = yAxisOf(plot, e);
    GraphLayout layout = layoutGraph(body, QFontMetricsF(p.font(), p.device()), sizes, x, y);
    // An empty frame is layoutGraph's sign that the body is too small.
    if (layout.frame.isEmpty()) {
        paintNote(p, body, colors.text);
        return;
    }
    const AxisColors axisColors{colors.axes, colors.text, colors.grid};
    if (e.x.count == 0) { // ticks of no data would tell of values that are not there
        layout.xTicks.clear();
        layout.yTicks.clear();
    }
    paintGrid(p, layout, x, y, axisColors, sizes);
    const PixelMap map{x.scale, y.scale, layout.frame};
    // The clip holds for series and marks only. It must be lifted before paintAxes, whose ticks
    // and labels lie outside the frame.
    p.save();
    p.setClipRect(layout.frame, Qt::IntersectClip);
    // Zero where the axis shows it, else the nearer end: 2 for an axis from 2 to 5, -2 for one
    // from -5 to -2.
    const double baseline = std::clamp(0.0, y.scale.low, y.scale.high);
    for (std::size_t i = 0; i < plot.series.size(); ++i) {
        const QColor color =
            colors.series.empty() ? colors.text : colors.series[i % colors.series.size()];
        paintSeries(p, plot.series[i], map, color, sizes, baseline);
    }
    paintMarks(p, plot.marks, map, colors.text, colors.background, sizes);
    p.restore();
    paintAxes(p, layout, x, y, axisColors, sizes);
    if (e.x.count == 0)
        paintNote(p, layout.frame, colors.text);
}

} // namespace

void paintPlot(QPainter &painter, const QRectF &area, const Plot &plot, const PlotColors &colors)
{
    // The negated comparisons also turn away a NaN size.
    if (!(area.width() > 0) || !(area.height() > 0) || !std::isfinite(area.width()) ||
        !std::isfinite(area.height()))
        return;
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(area, colors.background);
    // Sizes follow the painter's font on its own device, so the spacing scales with the text.
    const PlotSizes sizes = PlotSizes::of(QFontMetricsF(painter.font(), painter.device()));
    // A margin, so that a plot beside another or at a widget's edge does not touch it.
    const QRectF inner =
        area.adjusted(sizes.gap / 2, sizes.gap / 4, -sizes.gap / 2, -sizes.gap / 4);
    const double header =
        paintHeader(painter, inner, plot.title, legendOf(plot, colors), colors.text, sizes);
    const QRectF body(inner.left(), inner.top() + header + sizes.gap / 2, inner.width(),
                      inner.height() - header - sizes.gap / 2);
    // In a small area the header can use up more than the height there is, leaving a negative
    // body; then only the header is shown.
    if (body.height() > 0 && body.width() > 0) {
        if (plot.form == PlotForm::PinGrid)
            paintPinGrid(painter, body, plot, colors, sizes);
        else
            paintGraph(painter, body, plot, colors, sizes);
    }
    painter.restore();
}

} // namespace board_test_plots
