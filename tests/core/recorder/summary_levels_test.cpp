// The summary the writer puts beside the scans: every entry of every level against a brute-force
// minimum, maximum and sums of the scans it covers; gaps stay empty; only whole entries.
#include "recording_fixture.h"
#include "recording_layout.h"
#include "view_recordings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace view_test;
namespace layout = recorder::layout;

namespace {

struct LevelCase {
    const char *name;
    int channels;
    std::vector<Segment> segments;
};

std::ostream &operator<<(std::ostream &out, const LevelCase &c)
{
    return out << c.name;
}

class SummaryLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SummaryLevels, EveryEntryIsTheMinimumMaximumAndSumsOfItsScans)
{
    recorder_test::TempFolder folder;
    const std::string path = folder.file("run.h5");
    const LevelCase &c = GetParam();
    // 700 is no multiple of 64, so blocks of 64 scans straddle the reads and an entry has to be
    // carried from one read to the next.
    const Written w = writeRecording(path, c.channels, c.segments, 700);
    // Entries count from the first recorded scan, not from stream index 0, and the span includes
    // the gaps. Starting at 100005 with 20000 scans, blocks of 64 give 312 whole entries and leave
    // 32 scans over.
    const std::uint64_t origin = w.index.front();
    const std::uint64_t span = w.index.back() + 1 - origin;
    std::uint64_t block = layout::kFirstBlockScans;
    const std::size_t rowFloats = std::size_t(c.channels) * layout::kSummaryValues;
    for (int level = 1; level <= layout::kSummaryLevelCount;
         ++level, block *= layout::kLevelFactor) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::vector<float> entries = readFloats(path, layout::summaryLevelName(level));
        ASSERT_EQ(entries.size() % rowFloats, 0u);
        // Whole entries only: the unfinished last one is the reader's to make.
        ASSERT_EQ(entries.size() / rowFloats, span / block);
        for (std::uint64_t e = 0; e < span / block; ++e)
            for (int ch = 0; ch < c.channels; ++ch) {
                // An entry holds four floats per channel, in the order minimum, maximum, sum, sum
                // of squares; the channels of one entry lie side by side.
                const float *v = &entries[std::size_t(e) * rowFloats + std::size_t(ch) * 4];
                const Totals t = bruteForce(w, ch, origin + e * block, origin + (e + 1) * block);
                // A block lying wholly in a gap still has its entry, so later entries keep their
                // place; NaN marks that it has no extremes.
                if (t.count == 0) {
                    EXPECT_TRUE(std::isnan(v[0]) && std::isnan(v[1])) << "entry " << e;
                    EXPECT_EQ(v[2], 0.0f);
                    continue;
                }
                ASSERT_EQ(v[0], float(t.min)) << "entry " << e << " channel " << ch;
                ASSERT_EQ(v[1], float(t.max)) << "entry " << e << " channel " << ch;
                // The extremes are stored samples and must match exactly, but sums are rounded to
                // float. The absolute 1e-3 covers sums near zero, where a relative tolerance alone
                // would vanish.
                ASSERT_NEAR(v[2], t.sum, 1e-6 * std::abs(t.sum) + 1e-3) << "entry " << e;
                ASSERT_NEAR(v[3], t.squares, 1e-6 * t.squares + 1e-3) << "entry " << e;
            }
    }
}

// Block sizes of 64, 1024 and 16384 scans, used only to place the segments' edges; the test itself
// takes its sizes from the layout.
constexpr std::uint64_t B1 = 64, B2 = 64 * 16, B3 = 64 * 16 * 16;

// In the last case the span is 65537 scans: blocks of 16384 give four entries, the second and
// third empty, with one scan left over. The 50-scan case expects no entries at all.
INSTANTIATE_TEST_SUITE_P(
    Table, SummaryLevels,
    ::testing::Values(
        LevelCase{"one_channel_a_partial_block", 1, {{0, 1000}}},
        LevelCase{"one_channel_shorter_than_a_block", 1, {{0, 50}}},
        LevelCase{"sixteen_channels_three_levels_and_a_partial", 16, {{0, 2 * B3 + B2 + 17}}},
        LevelCase{"gap_at_block_edges", 16, {{0, 3 * B2}, {5 * B2, 2 * B2 + 3 * B1}}},
        LevelCase{"gap_inside_a_block", 3, {{0, 100}, {130, 5000}, {5200, 50}}},
        LevelCase{"start_not_at_zero", 2, {{100005, 20000}}},
        LevelCase{"gap_over_whole_coarse_entries", 1, {{0, B1}, {3 * B3, B3 + 1}}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
