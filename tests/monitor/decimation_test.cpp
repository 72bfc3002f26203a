/*
 * Checks how a ScanStore is reduced to the columns of a chart, using stores filled with known
 * signals. storeOf fills a store, decimate turns one window of it into a ChartView, and the tests
 * compare columns and totals with figures worked out from the signal. The tests of follow add to a
 * store between views and hand the previous view back in; its followedColumn then tells whether
 * that view was carried on (0 or more) or built anew (-1).
 */
#include "decimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using monitor::ScanStore;

// A store of one channel at `rate` holding `seconds` of `value(scan)`.
template <typename F> ScanStore storeOf(double rate, double seconds, F value)
{
    ScanStore store;
    store.reset(rate, 1);
    const auto total = std::uint64_t(rate * seconds);
    std::vector<double> v;
    // Goes in blocks of at most 5000 scans while value() still gets the scan number in the whole
    // run: 12 s at 1000 Hz become blocks of 5000, 5000 and 2000.
    for (std::uint64_t first = 0; first < total; first += 5000) {
        const auto n = std::uint32_t(std::min<std::uint64_t>(5000, total - first));
        v.resize(n);
        for (std::uint32_t i = 0; i < n; ++i)
            v[i] = value(first + i);
        store.append(first, n, 1, v);
    }
    return store;
}

// A window: its level and its width in columns.
struct WindowRow {
    std::size_t level;
    int width;
};

class SpikeAtAnyWidth : public ::testing::TestWithParam<WindowRow> {};

// One sample among thousands per column still sets its column's maximum.
TEST_P(SpikeAtAnyWidth, ReachesItsColumn)
{
    const auto [level, width] = GetParam();
    const double rate = 25000;
    const double seconds = ScanStore::kWindowSeconds[level];
    // At level 0, a window of 25000 scans, this is scan 9253.
    const std::uint64_t spike = std::uint64_t(rate * seconds * 0.37) + 3;
    const ScanStore store =
        storeOf(rate, seconds, [&](std::uint64_t s) { return s == spike ? 5.0 : 0.0; });
    const monitor::ChartView view = monitor::decimate(store, level, width);
    ASSERT_EQ(view.channels.size(), 1u);
    const auto &columns = view.channels[0].columns;
    ASSERT_EQ(columns.size(), std::size_t(width));
    // The store holds exactly one window, so scan 0 opens column 0 and a division finds the
    // spike's column: with 333 columns of about 75.08 scans each, scan 9253 falls in column 123.
    const double perColumn = rate * seconds / width;
    const auto expected = std::size_t(double(spike) / perColumn);
    EXPECT_EQ(columns[std::min(expected, columns.size() - 1)].stats.max, 5.0);
    int withSpike = 0;
    for (const monitor::Column &c : columns) {
        EXPECT_TRUE(c.drawn());
        withSpike += c.stats.max == 5.0;
    }
    EXPECT_GE(withSpike, 1);
    // Smeared over no more columns than its bucket touches.
    const double bucket = double(store.scansPerBucket(level));
    // With 13 scans to a bucket and 6.25 to a column (level 0, width 4000) this allows ceil(2.08)
    // + 1 = 4 columns; the extra one is for a bucket that begins partway through a column.
    EXPECT_LE(withSpike, int(std::ceil(bucket / perColumn)) + 1);
    EXPECT_EQ(view.channels[0].total.max, 5.0);
}

// The widths put buckets on both sides of a column's size. At level 0 a bucket of 13 scans is
// narrower than the 75 scans of a column at width 333, but wider than the 6.25 scans at width
// 4000.
INSTANTIATE_TEST_SUITE_P(Widths, SpikeAtAnyWidth,
                         ::testing::Values(WindowRow{0, 1}, WindowRow{0, 333}, WindowRow{0, 4000},
                                           WindowRow{1, 7}, WindowRow{1, 1999}, WindowRow{2, 300},
                                           WindowRow{2, 2500}));

TEST(Decimation, ARampRisesFromColumnToColumn)
{
    // Each sample equals its scan number, so a column's min and max tell which scans went into it.
    // The 12000 scans overfill the ten-second window, which therefore shows scans 2000 to 11999.
    const ScanStore store = storeOf(1000, 12, [](std::uint64_t s) { return double(s); });
    const monitor::ChartView view = monitor::decimate(store, 1, 400);
    EXPECT_DOUBLE_EQ(view.toSeconds, 12.0);
    EXPECT_DOUBLE_EQ(view.fromSeconds, 2.0);
    const auto &columns = view.channels[0].columns;
    for (std::size_t i = 1; i < columns.size(); ++i) {
        ASSERT_TRUE(columns[i].drawn()) << i;
        // Not strictly less: a column is 25 scans and a bucket 10, so a bucket such as 2020 to
        // 2029 straddles the edge at 2025 and may count in both neighbours.
        EXPECT_LE(columns[i - 1].stats.min, columns[i].stats.min) << i;
    }
    // The limit is 1990 and not 2000 to leave room for one bucket of 10 scans at the window's left
    // edge.
    EXPECT_GE(columns.front().stats.min, 1990.0) << "only the last ten seconds";
    EXPECT_EQ(columns.back().stats.max, 11999.0);
}

TEST(Decimation, ColumnsOfALostRangeAreBroken)
{
    ScanStore store;
    store.reset(1000, 1);
    std::vector<double> v(400, 1.0);
    store.append(0, 400, 1, v);
    store.append(600, 400, 1, v);                                     // 400 to 599 lost
    const monitor::ChartView view = monitor::decimate(store, 0, 100); // 10 scans a column
    const auto &columns = view.channels[0].columns;
    // Both ends of the loss fall on column edges (400 / 10 = 40, 600 / 10 = 60), so no column is
    // partly lost and drawn() must be the exact opposite of broken().
    for (int c = 0; c < 100; ++c) {
        const bool inLoss = c >= 40 && c < 60;
        EXPECT_EQ(columns[std::size_t(c)].broken(), inLoss) << c;
        EXPECT_EQ(columns[std::size_t(c)].drawn(), !inLoss) << c;
    }
}

TEST(Decimation, TheWindowGivesMeanAndRms)
{
    // A sine of 2 V amplitude with 100 whole periods in the last second, on a 0.5 V offset.
    const double pi = std::acos(-1.0);
    // A period is 200 scans, so the peaks at a quarter and three quarters fall on samples and max
    // - min comes to 4. Whole periods let the sine cancel out of the mean.
    const ScanStore store = storeOf(20000, 1, [&](std::uint64_t s) {
        return 0.5 + 2.0 * std::sin(2 * pi * 100 * double(s) / 20000.0);
    });
    const monitor::ChartView view = monitor::decimate(store, 0, 500);
    const monitor::Bucket &t = view.channels[0].total;
    EXPECT_NEAR(t.mean(), 0.5, 1e-6);
    // The squares of offset and sine add up: 0.5² + 2²/2 = 2.25, an RMS of 1.5.
    EXPECT_NEAR(t.rms(), std::sqrt(0.25 + 2.0), 1e-6);
    EXPECT_NEAR(t.max - t.min, 4.0, 1e-3);
}

TEST(Decimation, AnEmptyStoreOrNoWidthGivesNoColumnsDrawn)
{
    ScanStore store;
    // The channel count comes from reset, so the view has two channels before a single scan is
    // appended.
    store.reset(1000, 2);
    monitor::ChartView view = monitor::decimate(store, 0, 50);
    ASSERT_EQ(view.channels.size(), 2u);
    for (const monitor::Column &c : view.channels[1].columns)
        EXPECT_FALSE(c.held);
    view = monitor::decimate(storeOf(1000, 1, [](auto) { return 1.0; }), 0, 0);
    EXPECT_TRUE(view.channels[0].columns.empty());
}

class FollowedView : public ::testing::TestWithParam<WindowRow> {};

// Read by read, a followed view holds the columns and totals of one decimated whole: reads of
// different sizes, buckets wider and narrower than a column, a lost range and a NaN included.
TEST_P(FollowedView, HoldsWhatADecimationOfTheWholeHolds)
{
    const auto [level, width] = GetParam();
    ScanStore store;
    store.reset(25000, 2); // 13 scans to a bucket of the shortest window
    monitor::ChartView view = monitor::decimate(store, level, width);
    // Four reads make 644 scans. The reads of 2 and 5 scans are smaller than a bucket, so the
    // newest bucket often grows between two views instead of being complete.
    const std::uint32_t sizes[] = {2, 37, 600, 5};
    std::uint64_t first = 0;
    int followed = 0;
    // 40000 scans exceed the 25000 of the shortest window, so there old columns also have to leave
    // the followed view; the ten-second window never fills.
    for (int read = 0; first < 40000; ++read) {
        const std::uint32_t n = sizes[read % 4];
        std::vector<double> v(std::size_t(n) * 2);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = std::sin(double(first * 2 + i) * 0.01) * (i % 2 ? 2.0 : 1.0);
        // Samples are interleaved by channel, so this is channel 1 of the read's second scan. Read
        // 40 is one of the two-scan reads, and index 3 is its last sample.
        if (read == 40)
            v[3] = std::nan("");
        // Only the scan number jumps; the samples were computed before it. That does no harm, as
        // both views are taken from the same store.
        if (read == 60)
            first += 1000; // lost
        store.append(first, n, 2, v);
        first += n;
        // Each view is built from the one before, so a mistake made in one read would be carried
        // into the comparisons of later reads.
        view = monitor::follow(std::move(view), store, level, width);
        followed += view.followedColumn >= 0;
        const monitor::ChartView whole = monitor::decimate(store, level, width);
        ASSERT_EQ(view.lastColumn, whole.lastColumn) << read;
        for (std::size_t ch = 0; ch < 2; ++ch) {
            for (int x = 0; x < width; ++x) {
                const monitor::Column &a = view.channels[ch].column(x);
                const monitor::Column &b = whole.channels[ch].column(x);
                ASSERT_EQ(a.held, b.held) << read << " " << ch << " " << x;
                ASSERT_EQ(a.stats.lost, b.stats.lost) << read << " " << ch << " " << x;
                ASSERT_EQ(a.stats.nonFinite, b.stats.nonFinite) << read << " " << ch << " " << x;
                ASSERT_EQ(a.stats.count, b.stats.count) << read << " " << ch << " " << x;
                // A column without a finite sample has no min, max or sum to compare; held, lost
                // and nonFinite have already judged it.
                if (a.stats.count) {
                    ASSERT_EQ(a.stats.min, b.stats.min) << read << " " << ch << " " << x;
                    ASSERT_EQ(a.stats.max, b.stats.max) << read << " " << ch << " " << x;
                    // Exact on purpose: floating-point sums depend on the order of adding, so
                    // following has to arrive at the same value and not merely a close one.
                    ASSERT_EQ(a.stats.sum, b.stats.sum) << read << " " << ch << " " << x;
                }
            }
            EXPECT_EQ(view.channels[ch].total.count, whole.channels[ch].total.count) << read;
            EXPECT_EQ(view.channels[ch].total.max, whole.channels[ch].total.max) << read;
        }
    }
    EXPECT_GT(followed, 100) << "most views followed the one before";
}

INSTANTIATE_TEST_SUITE_P(Widths, FollowedView,
                         ::testing::Values(WindowRow{0, 300}, WindowRow{0, 4000},
                                           WindowRow{1, 77}));

TEST(FollowedViewStarts, AnotherRunOrWidthDecimatesAnew)
{
    ScanStore store;
    store.reset(1000, 1);
    std::vector<double> v(600, 1.0);
    store.append(0, 500, 1, v);
    monitor::ChartView view = monitor::decimate(store, 0, 100);
    store.append(500, 20, 1, v);
    view = monitor::follow(std::move(view), store, 0, 100);
    EXPECT_GE(view.followedColumn, 0);
    view = monitor::follow(std::move(view), store, 0, 120);
    EXPECT_EQ(view.followedColumn, -1) << "another width";
    store.reset(1000, 1);
    // The new run ends at scan 600, past the 520 of the old view, so a growing end alone would
    // look like the old run going on.
    store.append(0, 600, 1, v); // a new run that has already gone further
    view = monitor::follow(std::move(view), store, 0, 120);
    EXPECT_EQ(view.followedColumn, -1) << "another run";
    EXPECT_EQ(view.channels[0].total.count, 600u);
}

} // namespace
