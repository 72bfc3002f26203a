// The pixel columns of a view at a table of zooms, against a brute-force assignment of every
// scan to the column its time falls in.
#include "column_map.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using viewer::ViewSpan;

struct ZoomRow {
    const char *name;
    double total;
    int width;
    double from, to; // the span asked for
};

class ColumnsAtZooms : public ::testing::TestWithParam<ZoomRow> {};

TEST_P(ColumnsAtZooms, HoldEveryScanOnceInTheColumnItsTimeFallsIn)
{
    const ZoomRow &r = GetParam();
    ViewSpan s;
    s.setWidth(r.width);
    s.setTotal(r.total);
    s.showSpan(r.from, r.to);
    if (viewer::drawsSamples(s)) {
        // Below two scans a column the view draws single samples, and the window must then reach
        // at least one scan before the start, unless that would lie before scan 0, and stay within
        // the recording.
        const viewer::ScanWindow w = viewer::sampleWindow(s);
        EXPECT_LE(double(w.first), std::max(s.start() - 1, 0.0));
        EXPECT_GE(double(w.end), std::min(s.end(), r.total));
        EXPECT_LE(w.end, std::int64_t(r.total));
        return;
    }
    const viewer::ColumnRequest request = viewer::columnRequest(s);
    ASSERT_GT(request.columns, 0);
    ASSERT_LE(request.columns, r.width);
    EXPECT_LE(request.scans.end, std::int64_t(r.total));
    EXPECT_EQ(request.scans.first, std::int64_t(std::floor(s.start())));
    const std::vector<std::int64_t> bounds = viewer::columnBounds(request);
    // Column c holds the scans from bounds[c] up to but not including bounds[c + 1], so n columns
    // need n + 1 bounds.
    ASSERT_EQ(bounds.size(), std::size_t(request.columns) + 1);
    EXPECT_EQ(bounds.front(), request.scans.first);
    EXPECT_EQ(bounds.back(), request.scans.end);
    const double perColumn = s.scansPerPixel();
    for (int c = 0; c < request.columns; ++c) {
        // An inner column holds between the floor and the ceiling of the scans per pixel: at
        // 976.56 scans a pixel, 976 or 977. The last column may be cut short by the end of the
        // recording; its own n is taken off the lower bound, so half the floor is enough there.
        const std::int64_t n = bounds[std::size_t(c) + 1] - bounds[std::size_t(c)];
        ASSERT_GE(n, std::int64_t(std::floor(perColumn)) - (c + 1 == request.columns ? n : 0))
            << "column " << c;
        ASSERT_LE(double(n), std::ceil(perColumn)) << "column " << c;
    }
    // Brute force: each scan's column is the pixel its start falls on.
    const std::int64_t step = std::max<std::int64_t>(1, request.scans.count() / 20'000);
    for (std::int64_t scan = request.scans.first; scan < request.scans.end; scan += step) {
        // The small addend keeps a scan that lies exactly on a pixel's edge from dropping into the
        // column before through floating-point rounding.
        const auto byTime = std::int64_t(std::floor(s.pixelOf(double(scan)) + 1e-9));
        // upper_bound finds the first bound past the scan, and the column is the one before it:
        // with bounds 0, 3, 6, scan 3 finds index 2 and so column 1.
        const auto it = std::upper_bound(bounds.begin(), bounds.end(), scan);
        const auto byBounds = std::int64_t(it - bounds.begin()) - 1;
        // The whole view may differ from the time by one column; in the other modes the two must
        // agree exactly.
        ASSERT_NEAR(double(byBounds), double(byTime), s.mode() == ViewSpan::Mode::Whole ? 1 : 0)
            << "scan " << scan;
    }
}

// The rows sit on both sides of the two scans a column where drawing changes: 1500 scans on 1000
// pixels ask for samples, 2000 for columns.
INSTANTIATE_TEST_SUITE_P(
    Rows, ColumnsAtZooms,
    ::testing::Values(ZoomRow{"HourWhole", 112'500'000, 1920, 0, 112'500'000},
                      ZoomRow{"MinuteWhole", 1'875'000, 1920, 0, 1'875'000},
                      ZoomRow{"MinuteOddWidth", 1'875'000, 1777, 0, 1'875'000},
                      ZoomRow{"HourOneSecond", 112'500'000, 1920, 55'000'000, 55'031'250},
                      ZoomRow{"ThreeScansAColumn", 1'875'000, 1000, 100'001, 103'001},
                      ZoomRow{"TwoScansAColumn", 1'875'000, 1000, 7, 2007},
                      ZoomRow{"OneAndAHalfScansAColumn", 1'875'000, 1000, 10'000, 11'500},
                      ZoomRow{"SingleSamples", 1'875'000, 1920, 900'000, 900'060},
                      ZoomRow{"AtTheEnd", 1'875'000, 1000, 1'870'000, 1'875'000},
                      ZoomRow{"ShorterThanTheWidth", 700, 1920, 0, 700},
                      ZoomRow{"SixtyFourScansAColumn", 10'000'000, 1000, 3'000'000, 3'064'000}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Columns, SamplesAreDrawnBelowTwoScansAColumn)
{
    // The limit itself belongs to the columns: 1999 scans on 1000 pixels are 1.999 a column and
    // drawn as samples, 2000 are not.
    for (const auto &[scans, samples] : std::vector<std::pair<double, bool>>{
             {1000, true}, {1999, true}, {2000, false}, {5000, false}}) {
        ViewSpan s;
        s.setWidth(1000);
        s.setTotal(1e6);
        s.showSpan(0, scans);
        EXPECT_EQ(viewer::drawsSamples(s), samples) << scans << " scans on 1000 columns";
    }
}

} // namespace
