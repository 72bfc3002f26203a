// Tick values and labels, axis ranges and the reduction of many points to pixel columns.
#include "axis_ticks.h"
#include "column_reduce.h"
#include "plot_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace board_test_plots {
namespace {

// Tests the numeric side of the plots without drawing anything. chooseTicks gets an axis, its
// length in pixels and a function that measures labels, and the tests work out again from the
// ticks whether the labels have room. Others check the prefix for a unit, the ends that axisOf
// chooses from data or fixed values, and the runs into which reduceByColumn gathers points. Label
// widths come from a fixed width per character, so the expected gaps do not depend on a font.
constexpr double kCharWidth = 7; // a label's width in the tests: 7 pixels a character

// Passed to chooseTicks as its measure of a label: "0.25" is 4 characters and so 28 pixels wide.
double charExtent(const QString &s)
{
    return kCharWidth * double(s.size());
}

// 1, 2 or 5 times a power of ten.
bool isNiceStep(double step)
{
    // Divides by the power of ten at or below the step: 0.05 / 0.01 gives 5. The 1e-9 keeps a
    // logarithm that rounding left just under a whole number from dropping a decade, which would
    // turn 1 into 10. A step of zero or less gives NaN, which fails all three comparisons.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    return std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
           std::abs(mantissa - 5) < 1e-6;
}

struct LinearCase {
    double low, high, length;
    // Whole-number axis: steps of at least 1 and labels without a decimal point.
    bool integral;
};

class LinearTicks : public ::testing::TestWithParam<LinearCase> {};

TEST_P(LinearTicks, AreNiceStepsApartWithLabelsThatDoNotTouch)
{
    const LinearCase c = GetParam();
    // Filled by position, so the order of TickRequest's fields matters. The 10 is the gap between
    // labels in pixels, which the check of `apart` uses again.
    TickRequest r{{c.low, c.high, false}, c.length, charExtent, 10, {}, false, c.integral};
    const std::vector<Tick> ticks = chooseTicks(r);
    // The step is read from the first two ticks, so fewer must end the test here.
    ASSERT_GE(ticks.size(), 2u);
    const double step = ticks[1].value - ticks[0].value;
    EXPECT_TRUE(isNiceStep(step)) << step;
    if (c.integral) {
        EXPECT_GE(step, 1);
    }
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // The slack grows with the end's size; at an end of 0 there is none, and a tick must not
        // lie below it at all.
        EXPECT_GE(ticks[i].value, c.low - 1e-9 * std::abs(c.low));
        EXPECT_LE(ticks[i].value, c.high + 1e-9 * std::abs(c.high));
        // Refuses "-0" and "-0.0", which rounding can make of a tick near zero, but lets "-0.5"
        // pass, as its value is not 0.
        EXPECT_FALSE(ticks[i].label.startsWith(QStringLiteral("-0")) &&
                     ticks[i].label.toDouble() == 0)
            << ticks[i].label.toStdString();
        if (c.integral) {
            EXPECT_FALSE(ticks[i].label.contains(QLatin1Char('.')));
        }
        if (i == 0)
            continue;
        EXPECT_NEAR(ticks[i].value - ticks[i - 1].value, step, step * 1e-6);
        // Converts the distance to pixels. Labels are taken as centred on their ticks, so half of
        // each lies in between: ticks 10000 apart on 0 to 65535 over 400 pixels are 61 pixels
        // apart, and two five-digit labels need 35 + 10 = 45.
        const double apart = (ticks[i].value - ticks[i - 1].value) / (c.high - c.low) * c.length;
        EXPECT_GE(apart, (charExtent(ticks[i].label) + charExtent(ticks[i - 1].label)) / 2 + 10)
            << ticks[i - 1].label.toStdString() << " " << ticks[i].label.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinearTicks,
                         ::testing::Values(LinearCase{0, 65535, 400, true},     // codes of a sweep
                                           LinearCase{-0.73, 0.41, 300, false}, // crosses zero
                                           LinearCase{32765.5, 32770.5, 450, true},
                                           LinearCase{-1e-4, 3e-4, 200, false},
                                           LinearCase{0, 20800, 250, true}, // a histogram's counts
                                           LinearCase{1e5, 1e5 + 3, 500, false}));

// 40 pixels cannot hold two labels: even 0 and 50000 are only 30.5 pixels apart and need (7 + 35)
// / 2 + 10 = 31. An axis of length 0 must give no ticks at all.
TEST(LinearTicks, AShortAxisStillGetsATickOrNoneButNeverOverlaps)
{
    const TickRequest r{{0, 65535, false}, 40, charExtent, 10, {}, false, true};
    EXPECT_LE(chooseTicks(r).size(), 1u);
    EXPECT_TRUE(chooseTicks({{0, 1, false}, 0, charExtent, 10}).empty());
}

TEST(LogTicks, DecadesWithTheirOwnPrefixThinnedWhenTight)
{
    TickRequest r{{1, 5000, true}, 600, charExtent, 10, {}, true, false};
    std::vector<QString> labels;
    for (const Tick &t : chooseTicks(r))
        labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<QString>{"1", "2", "5", "10", "20", "50", "100", "200", "500",
                                            "1k", "2k", "5k"}));
    // 1 to 5000 spans 3.7 decades, so a decade now takes about 40 pixels. From 1 to 2 is 12 pixels
    // where 17 are needed, so the 2s and 5s go, while neighbouring decades need at most 27.5 and
    // stay.
    r.length = 150; // room for the decades only
    labels.clear();
    for (const Tick &t : chooseTicks(r))
        labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<QString>{"1", "10", "100", "1k"}));
}

TEST(UnitPrefix, SiUnitsTakeThePrefixOfTheLargestValueOthersNone)
{
    const struct {
        const char *units;
        double largest;
        const char *prefix;
    } rows[] = {{"V", 4e-4, "\u00b5"}, {"V", 9.9, ""},      {"Hz", 5000, "k"}, {"s", 0.02, "m"},
                {"LSB", 4e-4, ""},     {"code", 65535, ""}, {"V", 0, ""}};
    for (const auto &row : rows) {
        const UnitPrefix p = prefixFor(QString::fromUtf8(row.units), row.largest);
        EXPECT_EQ(p.prefix, QString::fromUtf8(row.prefix)) << row.units << " " << row.largest;
        // Without a prefix the value may be outside 1 to 1000, as with 65535 codes. With one it
        // must fall inside: 4e-4 V becomes 400 and 5000 Hz becomes 5.
        if (row.largest > 0 && !p.prefix.isEmpty()) {
            EXPECT_GE(row.largest / p.factor, 1);
            EXPECT_LT(row.largest / p.factor, 1000);
        }
    }
    // The second argument is the step, which sets the decimals: 2e-4 is 200 in the prefixed unit
    // and needs none, while 0.05 needs two.
    EXPECT_EQ(linearLabel(-4e-4, 2e-4, prefixFor("V", 4e-4)), "-400");
    EXPECT_EQ(linearLabel(0.25, 0.05, {}), "0.25");
}

TEST(AxisRange, DegenerateDataStillGivesAnAxisWithRoom)
{
    const struct {
        std::vector<double> values;
        bool log;
        bool includeZero;
    } rows[] = {{{}, false, false},
                {{5}, false, false},
                {{0}, false, false},
                {{3, 3, 3}, false, true},
                {{NAN, INFINITY}, false, false},
                {{-1, 0, 100}, true, false},
                {{7}, true, false},
                {{-4e307, 4e307}, false, false}};
    for (const auto &row : rows) {
        AxisRequest r;
        r.data = extentOf(row.values, row.log);
        r.log = row.log;
        r.includeZero = row.includeZero;
        const AxisScale a = axisOf(r);
        EXPECT_TRUE(std::isfinite(a.low) && std::isfinite(a.high));
        EXPECT_GT(a.high, a.low);
        // Two finite ends can still be too far apart for a double; the row of plus and minus 4e307
        // checks that the added room does not overflow the span.
        EXPECT_TRUE(std::isfinite(a.high - a.low));
        if (row.log) {
            EXPECT_GT(a.low, 0);
        }
        // NaN, infinities and, on a log axis, values of 0 or less have no position, so the axis
        // need not contain them.
        for (const double v : row.values)
            if (std::isfinite(v) && (!row.log || v > 0)) {
                EXPECT_GE(v, a.low);
                EXPECT_LE(v, a.high);
            }
    }
}

// One request is changed step by step, so includeZero is still set when the fixed ends are tried,
// and they must win over it.
TEST(AxisRange, BarsStandOnZeroAndFixedEndsWin)
{
    AxisRequest r;
    r.data = extentOf(std::vector<double>{120, 20000}, false);
    r.includeZero = true;
    EXPECT_EQ(axisOf(r).low, 0);
    r.low = -5;
    r.high = 30000;
    const AxisScale fixed = axisOf(r);
    EXPECT_EQ(fixed.low, -5);
    EXPECT_EQ(fixed.high, 30000);
    r.low = 10;
    r.high = 2; // the wrong way round: still an axis
    EXPECT_GT(axisOf(r).high, axisOf(r).low);
}

TEST(ColumnReduction, ManyPointsBecomeAFewRunsAColumnWithTheirTrueExtremes)
{
    const std::size_t n = 65536;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = double(i);
        // A slow sine with a ripple of at most 0.1, so neighbouring points differ and a column's
        // extremes are seldom its first or last point. The values stay within the map's -2 to 2.
        y[i] = std::sin(double(i) * 0.01) + ((i * 7919) % 101) * 0.001;
    }
    const PixelMap map{{0, double(n - 1), false}, {-2, 2, false}, QRectF(10, 10, 400, 200)};
    const std::vector<ColumnRun> runs = reduceByColumn(x, y, map, 1.0);
    // 65536 points fall on 400 columns, about 164 to each; the bound leaves two runs to spare.
    EXPECT_LE(runs.size(), 402u);
    std::size_t counted = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        double low = INFINITY, high = -INFINITY;
        // Runs cover the points in order and without gaps, so `counted` is the index where this
        // run's slice starts. The extremes are compared in pixels, after map.py.
        for (std::size_t i = counted; i < counted + runs[r].points; ++i) {
            low = std::min(low, map.py(y[i]));
            high = std::max(high, map.py(y[i]));
        }
        EXPECT_DOUBLE_EQ(runs[r].low, low);
        EXPECT_DOUBLE_EQ(runs[r].high, high);
        EXPECT_EQ(runs[r].joined, r > 0);
        counted += runs[r].points;
    }
    // The runs' point counts must add up to n, so no point is lost and none counted twice.
    EXPECT_EQ(counted, n);
}

// Points lie 20 pixels apart, so each finite one gets its own run: x = 0, 1, 3 and 5. Only the run
// at 1 is joined to the one before; the NaN at 2 and the infinity at 4 cut the line ahead of 3 and
// 5.
TEST(ColumnReduction, ValuesThatAreNotNumbersAreSkippedAndBreakTheLine)
{
    const std::vector<double> x{0, 1, 2, 3, 4, 5};
    const std::vector<double> y{0, 1, NAN, 3, INFINITY, 5};
    const PixelMap map{{0, 5, false}, {0, 5, false}, QRectF(0, 0, 100, 100)};
    const std::vector<ColumnRun> runs = reduceByColumn(x, y, map, 1.0);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(std::vector<bool>({runs[0].joined, runs[1].joined, runs[2].joined, runs[3].joined}),
              std::vector<bool>({false, true, false, false}));
    for (const ColumnRun &r : runs)
        EXPECT_TRUE(std::isfinite(r.low) && std::isfinite(r.high));
}

} // namespace
} // namespace board_test_plots
