/*
 * Turns one measurement's figures into a histogram and a run chart that are ready to paint.
 * chartsOf takes the span and bin count from results::histogramSpan, has binsOf count the single
 * values, and falls back on counts and run buckets already summed up when there are no single
 * values. Curves and plots share one heap object because the plots hold pointers to the curves, so
 * that object must outlive any painting of them.
 */
#include "line_charts.h"

#include <algorithm>
#include <cmath>

namespace line_report {
namespace {

using board_test_plots::CurveStyle;
using board_test_plots::Plot;
using board_test_plots::PlotSeries;

// The line starts at run 1 and reaches at least run 2, so it still has a length when there are no
// runs or just one.
board_test::Curve limitLine(const QString &name, double y, std::size_t runs, const QString &units)
{
    return {name, {}, units, {1.0, double(std::max<std::size_t>(runs, 2))}, {y, y}};
}

// Each bucket of runs as a bar from its least to its greatest value at the bucket's middle run:
// the extremes stay on the chart, however many runs it covers.
void runChartPoints(const std::vector<results::MeasurementFigures::Bucket> &buckets,
                    board_test::Curve &points, std::size_t &runs)
{
    for (const auto &b : buckets) {
        // Runs 11 to 20 give x = 15.5, entered twice, with the low and then the high value as its
        // two ends.
        const double x = (b.firstRun + b.lastRun) / 2.0;
        points.x.insert(points.x.end(), {x, x});
        points.y.insert(points.y.end(), {b.low, b.high});
        // Raises `runs` to the highest run covered, so limit lines drawn from it reach past the
        // last bar's middle.
        runs = std::max(runs, std::size_t(b.lastRun));
    }
}

} // namespace

// Needs `count` above zero and `high` above `low`, because the bin width is divided by.
Bins binsOf(const std::vector<double> &values, double low, double high, int count)
{
    Bins b;
    const double width = (high - low) / count;
    for (int i = 0; i < count; ++i)
        b.centres.push_back(low + (i + 0.5) * width);
    b.counts.assign(std::size_t(count), 0);
    for (const double v : values) {
        // With 5 bins over 0 to 10, a value of 10 gives floor(10 / 2) = 5 and is clamped into bin
        // 4. Values outside the span land in the first or last bin, so the counts add up to the
        // number of values.
        const int bin = std::clamp(int(std::floor((v - low) / width)), 0, count - 1);
        b.counts[std::size_t(bin)] += 1;
    }
    return b;
}

std::unique_ptr<MeasurementCharts> chartsOf(const results::MeasurementFigures &m)
{
    auto c = std::make_unique<MeasurementCharts>();
    const QString title = QStringLiteral("%1: %2 on %3").arg(m.step, m.name, m.takenOn);
    const auto [low, high, bins] = results::histogramSpan(m);
    Bins b = binsOf(m.values, low, high, bins);
    if (m.values.empty() && !m.binCounts.empty())
        b.counts = m.binCounts; // counted by the database over the same bins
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
    std::size_t runs = m.values.size();
    for (std::size_t i = 0; i < m.values.size(); ++i) {
        c->values.x.push_back(double(i + 1));
        c->values.y.push_back(m.values[i]);
    }
    const bool buckets = m.values.empty() && !m.runBuckets.empty();
    if (buckets)
        runChartPoints(m.runBuckets, c->values, runs);
    c->runChart.title = title + QStringLiteral(", run chart");
    c->runChart.xLabel = QStringLiteral("run, in the order they started");
    c->runChart.yLabel = m.name;
    c->runChart.yUnits = m.units;
    c->runChart.series = {
        buckets
            ? PlotSeries{&c->values, CurveStyle::Ranges, QStringLiteral("lowest to highest value")}
            : PlotSeries{&c->values, CurveStyle::Points, QStringLiteral("value")}};
    // Limit lines come after the points because `runs` is final only once the buckets have been
    // read.
    if (m.low) {
        c->low = limitLine(QStringLiteral("low limit"), *m.low, runs, m.units);
        c->runChart.series.push_back({&c->low, CurveStyle::Line, QStringLiteral("low limit")});
    }
    if (m.high) {
        c->high = limitLine(QStringLiteral("high limit"), *m.high, runs, m.units);
        c->runChart.series.push_back({&c->high, CurveStyle::Line, QStringLiteral("high limit")});
    }
    return c;
}

} // namespace line_report
