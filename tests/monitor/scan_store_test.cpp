/*
 * Checks the store that summarises a run's scans into buckets at several window lengths. reset
 * sets the rate and channel count, append adds interleaved samples under their first scan number,
 * and row(level, bucket) gives one Bucket per channel, or null for a bucket the store does not
 * hold. The tests cover bucket sizes and contents, gaps in the scan numbers, samples that are not
 * finite, reads whose counts disagree with their array, and memory that must not grow.
 */
#include "scan_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using monitor::ScanStore;

// `scans` scans of `channels` channels; channel c of scan s is s + 1000 c.
std::vector<double> ramp(std::uint64_t first, std::uint32_t scans, int channels)
{
    std::vector<double> v(std::size_t(scans) * std::size_t(channels));
    for (std::uint32_t s = 0; s < scans; ++s)
        for (int c = 0; c < channels; ++c)
            v[std::size_t(s) * std::size_t(channels) + std::size_t(c)] =
                double(first + s) + 1000.0 * c;
    return v;
}

void appendRamp(ScanStore &store, std::uint64_t first, std::uint32_t scans, int channels)
{
    const std::vector<double> v = ramp(first, scans, channels);
    store.append(first, scans, channels, v);
}

TEST(ScanStore, LongerWindowsUseWholeMultiplesOfTheShortestBucket)
{
    ScanStore store;
    store.reset(30769.23, 16);
    const std::uint64_t base = store.scansPerBucket(0);
    // 30769.23 / 2048 is about 15.02, rounded up to 16 whole scans.
    EXPECT_EQ(base, 16u) << "about 2048 buckets a second";
    EXPECT_EQ(store.scansPerBucket(1), 10 * base);
    EXPECT_EQ(store.scansPerBucket(2), 60 * base);
    for (std::size_t level = 0; level < ScanStore::kLevels; ++level)
        EXPECT_GE(double(store.slotCount(level) * store.scansPerBucket(level)),
                  30769.23 * ScanStore::kWindowSeconds[level])
            << "level " << level << " holds its whole window";
}

TEST(ScanStore, EachBucketSummarisesItsScansInEveryWindow)
{
    ScanStore store;
    store.reset(1000, 2); // one scan to a bucket of the shortest window
    appendRamp(store, 0, 7, 2);
    // The first read ends at scan 6, inside the ten-scan bucket 0, which the second read has to
    // complete.
    appendRamp(store, 7, 200, 2); // reads need not end on bucket edges
    const std::uint64_t size = store.scansPerBucket(1);
    ASSERT_EQ(size, 10u);
    const monitor::Bucket *row = store.row(1, 3); // scans 30 to 39
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0].count, 10u);
    EXPECT_EQ(row[0].min, 30.0);
    EXPECT_EQ(row[0].max, 39.0);
    EXPECT_DOUBLE_EQ(row[0].mean(), 34.5);
    // ramp adds 1000 per channel, so a mix-up of channels would show here at once.
    EXPECT_EQ(row[1].min, 1030.0);
    EXPECT_FALSE(row[0].broken());
    EXPECT_EQ(store.endScan(), 207u);
    ASSERT_NE(store.row(2, 3), nullptr);
    // Bucket 3 of the longest window spans scans 180 to 239, but the newest scan is 206, so it is
    // still partly filled; bucket 4 would begin at 240.
    EXPECT_EQ(store.row(2, 3)[0].count, 27u) << "scans 180 to 206 so far";
    EXPECT_EQ(store.row(2, 4), nullptr) << "nothing after the newest scan";
    ASSERT_NE(store.row(2, 2), nullptr);
    EXPECT_EQ(store.row(2, 2)[0].count, 60u);
}

TEST(ScanStore, AJumpPastTheNewestScanMarksItsBucketsLost)
{
    ScanStore store;
    store.reset(1000, 1);
    appendRamp(store, 0, 105, 1);
    appendRamp(store, 173, 50, 1);                      // 105 to 172 never came
    const std::uint64_t size = store.scansPerBucket(1); // 10
    for (std::uint64_t b = 0; b < 23; ++b) {            // up to scan 222
        const monitor::Bucket *row = store.row(1, b);
        ASSERT_NE(row, nullptr) << b;
        // Bucket b spans scans 10b to 10b + 9, so buckets 10 to 17 are broken. Bucket 10 counts as
        // broken although scans 100 to 104 did arrive, and so does bucket 17, which holds 173 to
        // 179.
        const bool touchesLoss = (b + 1) * size > 105 && b * size <= 172;
        EXPECT_EQ(row[0].broken(), touchesLoss) << "bucket " << b;
    }
}

TEST(ScanStore, NonFiniteSamplesMarkTheirBucketAndStayOutOfTheFigures)
{
    ScanStore store;
    store.reset(1000, 3);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Two scans of three channels: channel 0 gets 1 and 2, channel 1 NaN and 5, channel 2 minus
    // infinity and 7.
    const std::vector<double> v{1.0, nan, -inf, 2.0, 5.0, 7.0};
    store.append(0, 2, 3, v);
    const monitor::Bucket *row = store.row(1, 0);
    ASSERT_NE(row, nullptr);
    // A sample that is not finite touches only its own channel, and it is kept apart from loss,
    // which broken() reports.
    EXPECT_FALSE(row[0].broken());
    EXPECT_EQ(row[0].max, 2.0);
    EXPECT_TRUE(row[1].nonFinite);
    EXPECT_EQ(row[1].count, 1u);
    EXPECT_EQ(row[1].max, 5.0);
    EXPECT_TRUE(row[2].nonFinite);
    EXPECT_EQ(row[2].min, 7.0);
}

// What a faulty library may hand on; the store takes no more than the array holds.
struct FaultyRead {
    const char *name;
    std::uint32_t scans;
    int channelCount;
    std::size_t arraySize;
    // 10, the first scan, plus the whole scans taken from the array; 0 when nothing is taken and
    // the store stays empty.
    std::uint64_t expectedEnd;
};

class ScanStoreFaults : public ::testing::TestWithParam<FaultyRead> {};

TEST_P(ScanStoreFaults, NeverReadsOutsideTheArray)
{
    const FaultyRead &r = GetParam();
    ScanStore store;
    store.reset(1000, 4);
    // Its own allocation, so a sanitizer sees any read past its end.
    const std::vector<double> samples(r.arraySize, 0.25);
    // Starting at scan 10 makes a refused read visible: it leaves the end at 0, whereas an
    // accepted read of no scans would move it to 10.
    store.append(10, r.scans, r.channelCount, samples);
    EXPECT_EQ(store.endScan(), r.expectedEnd);
}

// The first row claims 100 scans of 4 channels, but 40 values hold only 10, so the end is 10 + 10
// = 20. With 6 channels, 18 values are 3 scans and the end is 13, although the store keeps just 4
// channels.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScanStoreFaults,
    ::testing::Values(FaultyRead{"more_scans_than_held", 100, 4, 40, 20},
                      FaultyRead{"no_scans", 0, 4, 40, 0}, FaultyRead{"empty_array", 5, 4, 0, 0},
                      FaultyRead{"fewer_channels_than_the_store", 10, 2, 20, 20},
                      FaultyRead{"more_channels_than_the_store", 3, 6, 18, 13},
                      FaultyRead{"no_channels", 3, 0, 18, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScanStore, AnUnusableRunKeepsTheStoreEmpty)
{
    for (const auto &[rate, channels] : std::vector<std::pair<double, int>>{
             {0, 3}, {-5, 3}, {std::nan(""), 3}, {1000, 0}, {1000, -2}}) {
        ScanStore store;
        store.reset(rate, channels);
        // Appending after a refused reset must be ignored, even though the read itself is well
        // formed.
        appendRamp(store, 0, 10, 3);
        EXPECT_TRUE(store.empty()) << rate << " Hz, " << channels << " channels";
        EXPECT_EQ(store.bytes(), 0u);
    }
}

TEST(ScanStore, MemoryStaysFlatOverTenMinutes)
{
    ScanStore store;
    store.reset(30769.23, 3);
    // Measured before the first append: reset has to allocate everything, and appending may only
    // reuse it.
    const std::size_t bytes = store.bytes();
    std::uint64_t first = 0;
    for (int read = 0; read < 3000; ++read) { // 6144 scans a read: about ten minutes
        appendRamp(store, first, 6144, 3);
        first += 6144;
    }
    EXPECT_EQ(store.bytes(), bytes);
    EXPECT_LT(bytes, 2u << 20);
    EXPECT_EQ(store.endScan(), first);
    EXPECT_EQ(store.row(0, 0), nullptr) << "the first bucket left the shortest window long ago";
}

TEST(ScanStore, AHugeJumpForgetsTheOldBucketsAtOnce)
{
    ScanStore store;
    store.reset(25000, 9);
    appendRamp(store, 0, 5000, 9);
    // A jump of 2^40 scans spans billions of buckets at each level, so the store cannot mark them
    // one by one; only those that still fit its windows matter.
    const std::uint64_t far = 1ull << 40;
    appendRamp(store, far, 5000, 9);
    EXPECT_EQ(store.endScan(), far + 5000);
    EXPECT_EQ(store.row(2, 0), nullptr);
    // far - 1 is the last scan that never came. Its bucket must be held and marked lost, even if
    // it also holds scans that arrived from far onwards.
    const std::uint64_t lastLost = (far - 1) / store.scansPerBucket(2);
    ASSERT_NE(store.row(2, lastLost), nullptr);
    EXPECT_TRUE(store.row(2, lastLost)[0].lost);
}

} // namespace
