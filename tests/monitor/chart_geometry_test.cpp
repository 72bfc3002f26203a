/*
 * Checks the arithmetic that turns volts into pixel rows and shares a chart's height among its
 * strips, without drawing. A few samples go into a bucket, whose extent sets the voltage range;
 * the row tests take their ranges directly.
 */
#include "chart_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

monitor::Bucket of(std::initializer_list<double> values)
{
    monitor::Bucket b;
    for (const double v : values)
        b.add(v);
    return b;
}

TEST(ChartGeometry, TheRangeHasAMarginRoundedOutAndIsNeverEmpty)
{
    // The span is 4 V and the margin 0.2 V on each side, a twentieth of it, before rounding
    // outwards.
    const monitor::VoltRange r = monitor::voltRange(of({-1.04, 2.96}));
    EXPECT_NEAR(r.lo, -1.3, 1e-12) << "-1.24 out to a multiple of 0.1";
    EXPECT_NEAR(r.hi, 3.2, 1e-12) << "3.16 out to a multiple of 0.1";
    // Equal samples have no span, so a margin taken from the span alone would leave the range
    // empty.
    const monitor::VoltRange flat = monitor::voltRange(of({2.0, 2.0}));
    EXPECT_LT(flat.lo, 2.0);
    EXPECT_GT(flat.hi, 2.0);
    const monitor::VoltRange none = monitor::voltRange(monitor::Bucket{});
    EXPECT_LT(none.lo, none.hi);
}

struct RowCase {
    const char *name;
    double volts;
    monitor::VoltRange range;
    int expected;
};

class RowOf : public ::testing::TestWithParam<RowCase> {};

// Strip rows 10 to 109; values outside the range, and extreme ones, stay inside the strip.
TEST_P(RowOf, StaysInsideTheStrip)
{
    const RowCase &c = GetParam();
    // The arguments 10 and 100 are the first row and the height, so the last row is 10 + 100 - 1 =
    // 109.
    EXPECT_EQ(monitor::rowOf(c.volts, c.range, 10, 100), c.expected);
}

// From -kMax to kMax the plain difference overflows to infinity, which the widest_range cases
// exercise.
constexpr double kMax = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(Rows, RowOf,
                         ::testing::Values(RowCase{"top", 1.0, {-1, 1}, 10},
                                           RowCase{"bottom", -1.0, {-1, 1}, 109},
                                           RowCase{"middle", 0.0, {-1, 1}, 60},
                                           RowCase{"above", 7.0, {-1, 1}, 10},
                                           RowCase{"below", -7.0, {-1, 1}, 109},
                                           RowCase{"widest_range_top", kMax, {-kMax, kMax}, 10},
                                           RowCase{"widest_range_middle", 0.0, {-kMax, kMax}, 60},
                                           RowCase{"huge_in_a_small_range", 1e300, {-1, 1}, 10}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChartGeometry, StripsShareThePlotHeight)
{
    // Of the 168 rows, 18 lie below the plot and the other 150 make three strips of 50. A strip
    // spans the labels too, while the plot leaves them out.
    const QSize size(600, 18 + 3 * 50);
    EXPECT_EQ(monitor::plotArea(size),
              QRect(monitor::kLabelWidth, 0, 600 - monitor::kLabelWidth, 150));
    EXPECT_EQ(monitor::stripRect(size, 2, 3), QRect(0, 100, 600, 50));
}

} // namespace
