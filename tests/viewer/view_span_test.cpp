// The span a view shows: zoom about a pixel, pan, fit, its limits, and how it moves as the
// recording grows.
#include "column_map.h"
#include "view_span.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using viewer::ViewSpan;

ViewSpan spanOf(double total, int width)
{
    ViewSpan s;
    s.setWidth(width);
    s.setTotal(total);
    return s;
}

TEST(ViewSpan, OpensOnTheWholeRecording)
{
    const ViewSpan s = spanOf(1'875'000, 1920);
    EXPECT_EQ(s.start(), 0);
    EXPECT_EQ(s.length(), 1'875'000);
    EXPECT_EQ(s.mode(), ViewSpan::Mode::Whole);
}

struct ZoomRow {
    const char *name;
    double factor;
    double anchorPixel;
};

class Zooms : public ::testing::TestWithParam<ZoomRow> {};

// The scan under the anchor stays under it (to within a column of the grid), and the length
// changes by the factor unless a limit stops it.
TEST_P(Zooms, KeepTheScanUnderTheAnchor)
{
    const ZoomRow &r = GetParam();
    ViewSpan s = spanOf(1'875'000, 1000);
    s.showSpan(500'000, 600'000);
    const double anchored = s.scanAt(r.anchorPixel);
    const double before = s.length();
    s.zoom(r.factor, r.anchorPixel);
    const double wanted = std::clamp(before * r.factor, s.minLength(), s.maxLength());
    // Zoomed out, a whole number of scans a column: within half a scan a column of the factor's.
    EXPECT_NEAR(s.length(), wanted, s.width() * 0.5 + 1e-6);
    if (s.length() < s.maxLength()) {
        EXPECT_NEAR(s.scanAt(r.anchorPixel), anchored, std::max(s.scansPerPixel(), 1.0) + 1e-6);
    }
    EXPECT_GE(s.start(), 0);
    EXPECT_LE(s.end(), s.total() + s.scansPerPixel());
}

INSTANTIATE_TEST_SUITE_P(Rows, Zooms,
                         ::testing::Values(ZoomRow{"InTwiceAtTheMiddle", 0.5, 500},
                                           ZoomRow{"InTwiceAtTheLeft", 0.5, 0},
                                           ZoomRow{"InTenfoldAtTheRight", 0.1, 999},
                                           ZoomRow{"OutTwiceAtAQuarter", 2, 250},
                                           ZoomRow{"InToSingleSamples", 1e-4, 300},
                                           ZoomRow{"OutPastTheWhole", 1000, 700}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ViewSpan, ZoomStopsAtThirtyTwoPixelsAScanAndAtTheWhole)
{
    ViewSpan s = spanOf(1'875'000, 1920);
    for (int i = 0; i < 40; ++i)
        s.zoom(0.5, 960);
    EXPECT_DOUBLE_EQ(s.length(), 1920 / ViewSpan::kMaxPixelsPerScan);
    for (int i = 0; i < 40; ++i)
        s.zoom(2, 960);
    EXPECT_DOUBLE_EQ(s.length(), 1'875'000);
    EXPECT_EQ(s.mode(), ViewSpan::Mode::Whole);
}

TEST(ViewSpan, PanStopsAtBothEnds)
{
    ViewSpan s = spanOf(100'000, 1000);
    s.showSpan(40'000, 50'000);
    s.panViews(-100);
    EXPECT_EQ(s.start(), 0);
    s.panViews(100);
    EXPECT_GE(s.end(), s.total());
    EXPECT_LT(s.end() - s.total(), s.scansPerPixel());
}

// Zoomed out, a pan moves whole columns: every column keeps the scans it had, so a peak keeps
// its column and its height while the view moves.
TEST(ViewSpan, APanMovesWholeColumns)
{
    ViewSpan s = spanOf(10'000'000, 1000);
    s.showSpan(1'234'567, 1'234'567 + 373'000);
    const viewer::ColumnRequest before = viewer::columnRequest(s);
    const std::vector<std::int64_t> a = viewer::columnBounds(before);
    s.panPixels(37);
    const std::vector<std::int64_t> b = viewer::columnBounds(viewer::columnRequest(s));
    for (std::size_t c = 0; c + 37 < a.size(); ++c)
        ASSERT_EQ(b[c], a[c + 37]) << "column " << c;
}

TEST(ViewSpan, ADraggedSpanIsShown)
{
    ViewSpan s = spanOf(1'000'000, 1000);
    s.showPixels(600, 200); // dragged right to left
    EXPECT_NEAR(s.start(), 200'000, 2 * s.scansPerPixel());
    EXPECT_NEAR(s.end(), 600'000, 2 * s.scansPerPixel());
}

TEST(ViewSpan, GrowingTheWholeViewShowsTheWholeStill)
{
    ViewSpan s = spanOf(1000, 500);
    s.setTotal(5000);
    EXPECT_EQ(s.start(), 0);
    EXPECT_EQ(s.length(), 5000);
}

TEST(ViewSpan, AViewAtTheEndFollowsTheGrowthAndOneMovedAwayStays)
{
    ViewSpan s = spanOf(100'000, 1000);
    s.zoom(0.1, 999); // at the end: follows
    ASSERT_EQ(s.mode(), ViewSpan::Mode::Following);
    const double length = s.length();
    s.setTotal(150'000);
    EXPECT_EQ(s.length(), length);
    EXPECT_GE(s.end(), 150'000);
    EXPECT_LT(s.end() - 150'000, s.scansPerPixel());

    s.panViews(-2); // the user moved it back
    ASSERT_EQ(s.mode(), ViewSpan::Mode::Fixed);
    const double start = s.start();
    s.setTotal(200'000);
    EXPECT_EQ(s.start(), start);
    s.goToEnd(); // and back to the end: follows again
    EXPECT_EQ(s.mode(), ViewSpan::Mode::Following);
}

TEST(ViewSpan, ARecordingShorterThanTheLeastSpanIsShownWhole)
{
    ViewSpan s = spanOf(3, 1000);
    EXPECT_EQ(s.start(), 0);
    EXPECT_GE(s.length(), 3);
    EXPECT_TRUE(viewer::drawsSamples(s));
}

} // namespace
