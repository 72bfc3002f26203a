// The line report's histogram and run chart: bins over the values and the limits, the limits
// marked on one and drawn as lines on the other.
#include "line_charts.h"
#include "line_report_pdf.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace line_report {
namespace {

TEST(LineHistogram, CountsEveryValueInItsBinTheEndsIncluded)
{
    struct Case {
        std::vector<double> values;
        std::vector<double> counts;
    };
    // Bins of width 1 over [0, 4).
    const Case cases[] = {{{0.0, 0.5, 1.0, 3.99}, {2, 1, 0, 1}},
                          {{4.0, -1.0}, {1, 0, 0, 1}}, // beyond the ends: the end bins
                          {{}, {0, 0, 0, 0}}};
    for (const Case &c : cases) {
        const Bins b = binsOf(c.values, 0, 4, 4);
        EXPECT_EQ(b.centres, (std::vector<double>{0.5, 1.5, 2.5, 3.5}));
        EXPECT_EQ(b.counts, c.counts);
    }
}

results::MeasurementFigures figures(std::optional<double> low, std::optional<double> high)
{
    results::MeasurementFigures m;
    m.step = QStringLiteral("rest");
    m.name = QStringLiteral("offsetLsb");
    m.takenOn = QStringLiteral("input 0");
    m.units = QStringLiteral("LSB");
    m.low = low;
    m.high = high;
    m.values = {0.5, 1.0, 1.5, 9.0};
    m.count = 4;
    return m;
}

TEST(LineCharts, TheHistogramSpansValuesAndLimitsAndMarksTheLimits)
{
    const auto c = chartsOf(figures(-2.0, 2.0));
    ASSERT_TRUE(c->histogramPlot.xLow && c->histogramPlot.xHigh);
    EXPECT_LT(*c->histogramPlot.xLow, -2.0);
    EXPECT_GT(*c->histogramPlot.xHigh, 9.0);
    ASSERT_EQ(c->histogramPlot.marks.size(), 2u);
    EXPECT_EQ(c->histogramPlot.marks[0].x, -2.0);
    EXPECT_EQ(c->histogramPlot.marks[1].x, 2.0);
    double total = 0;
    for (const double n : c->histogram.y)
        total += n;
    EXPECT_EQ(total, 4);
}

TEST(LineCharts, TheRunChartHasTheValuesInOrderAndALineForEachLimitItHas)
{
    const auto both = chartsOf(figures(-2.0, 2.0));
    EXPECT_EQ(both->values.y, (std::vector<double>{0.5, 1.0, 1.5, 9.0}));
    EXPECT_EQ(both->values.x, (std::vector<double>{1, 2, 3, 4}));
    ASSERT_EQ(both->runChart.series.size(), 3u);
    EXPECT_EQ(both->high.y, (std::vector<double>{2.0, 2.0}));
    const auto upper = chartsOf(figures(std::nullopt, 2.0));
    ASSERT_EQ(upper->runChart.series.size(), 2u);
    EXPECT_EQ(upper->runChart.series[1].legend, QStringLiteral("high limit"));
    EXPECT_EQ(upper->histogramPlot.marks.size(), 1u);
}

// Charts reduced by the database: the bins' counts as counted there, and each bucket of runs as
// a bar from its least to its greatest value at its middle, the limit lines across all runs.
TEST(LineCharts, ReducedChartsDrawTheDatabasesBinsAndEachBucketsExtremes)
{
    results::MeasurementFigures m = figures(-2.0, 2.0);
    m.values.clear();
    m.minimum = 0.5;
    m.maximum = 9.0;
    m.binCounts = {0, 1, 2, 0, 1};
    m.runBuckets = {{1, 2, 0.5, 1.0}, {3, 4, 1.5, 9.0}};
    const auto c = chartsOf(m);
    EXPECT_EQ(c->histogram.y, m.binCounts);
    ASSERT_TRUE(c->histogramPlot.xLow && c->histogramPlot.xHigh);
    EXPECT_LT(*c->histogramPlot.xLow, -2.0);
    EXPECT_GT(*c->histogramPlot.xHigh, 9.0);
    EXPECT_EQ(c->values.x, (std::vector<double>{1.5, 1.5, 3.5, 3.5}));
    EXPECT_EQ(c->values.y, (std::vector<double>{0.5, 1.0, 1.5, 9.0}));
    EXPECT_EQ(c->runChart.series.front().style, board_test_plots::CurveStyle::Ranges);
    EXPECT_EQ(c->runChart.series.front().legend, QStringLiteral("lowest to highest value"));
    EXPECT_EQ(c->high.x, (std::vector<double>{1.0, 4.0}));
}

TEST(LineReportPdf, AReportThatCannotBeWrittenSaysWhere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-folder/line.pdf"));
    const auto why = writeLineReportPdf(path, {}, {}, QStringLiteral("station.sqlite"));
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->startsWith(path)) << why->toStdString();
}

} // namespace
} // namespace line_report
