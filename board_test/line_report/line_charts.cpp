#include "line_charts.h"

#include <algorithm>
#include <cmath>

namespace line_report {
namespace {

using board_test_plots::CurveStyle;
using board_test_plots::Plot;

// The span the histogram covers: the values and the limits, a little wider than both.
std::pair<double, double> spanOf(const results::MeasurementFigures &m)
{
    double low = INFINITY, high = -INFINITY;
    for (const double v : m.values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    for (const auto &limit : {m.low, m.high})
        if (limit) {
            low = std::min(low, *limit);
            high = std::max(high, *limit);
        }
    if (!std::isfinite(low))
        return {0, 1};
    const double pad = high > low ? (high - low) * 0.05 : std::max(std::abs(low) * 0.05, 0.5);
    return {low - pad, high + pad};
}

board_test::Curve limitLine(const QString &name, double y, std::size_t runs, const QString &units)
{
    return {name, {}, units, {1.0, double(std::max<std::size_t>(runs, 2))}, {y, y}};
}

} // namespace

Bins binsOf(const std::vector<double> &values, double low, double high, int count)
{
    Bins b;
    const double width = (high - low) / count;
    for (int i = 0; i < count; ++i)
        b.centres.push_back(low + (i + 0.5) * width);
    b.counts.assign(std::size_t(count), 0);
    for (const double v : values) {
        const int bin = std::clamp(int(std::floor((v - low) / width)), 0, count - 1);
        b.counts[std::size_t(bin)] += 1;
    }
    return b;
}

std::unique_ptr<MeasurementCharts> chartsOf(const results::MeasurementFigures &m)
{
    auto c = std::make_unique<MeasurementCharts>();
    const QString title = QStringLiteral("%1: %2 on %3").arg(m.step, m.name, m.takenOn);
    const auto [low, high] = spanOf(m);
    const int bins = std::clamp(int(std::sqrt(double(m.values.size()))), 5, 40);
    const Bins b = binsOf(m.values, low, high, bins);
    c->histogram = {QStringLiteral("values"), m.units, {}, b.centres, b.counts};
    c->histogramPlot.title = title + QStringLiteral(", histogram");
    c->histogramPlot.xLabel = m.name;
    c->histogramPlot.xUnits = m.units;
    c->histogramPlot.yLabel = QStringLiteral("runs");
    c->histogramPlot.xLow = low;
    c->histogramPlot.xHigh = high;
    c->histogramPlot.yIncludesZero = true;
    c->histogramPlot.series = {{&c->histogram, CurveStyle::Bars, {}}};
    if (m.low)
        c->histogramPlot.marks.push_back({*m.low, QStringLiteral("low limit")});
    if (m.high)
        c->histogramPlot.marks.push_back({*m.high, QStringLiteral("high limit")});

    c->values.name = QStringLiteral("values");
    c->values.yUnits = m.units;
    for (std::size_t i = 0; i < m.values.size(); ++i) {
        c->values.x.push_back(double(i + 1));
        c->values.y.push_back(m.values[i]);
    }
    c->runChart.title = title + QStringLiteral(", run chart");
    c->runChart.xLabel = QStringLiteral("run, in the order they started");
    c->runChart.yLabel = m.name;
    c->runChart.yUnits = m.units;
    c->runChart.series = {{&c->values, CurveStyle::Points, QStringLiteral("value")}};
    if (m.low) {
        c->low = limitLine(QStringLiteral("low limit"), *m.low, m.values.size(), m.units);
        c->runChart.series.push_back({&c->low, CurveStyle::Line, QStringLiteral("low limit")});
    }
    if (m.high) {
        c->high = limitLine(QStringLiteral("high limit"), *m.high, m.values.size(), m.units);
        c->runChart.series.push_back({&c->high, CurveStyle::Line, QStringLiteral("high limit")});
    }
    return c;
}

} // namespace line_report
