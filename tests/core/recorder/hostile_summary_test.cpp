// Summaries from outside are checked as the rest of a file: a lying shape, level or entry gives
// one line naming the file, never a crash, a wait or an allocation the size of the lie.
#include "h5_handle.h"
#include "hostile_files.h"
#include "recording_fixture.h"
#include "recording_layout.h"
#include "recording_view.h"
#include "view_recordings.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>

using namespace view_test;
namespace layout = recorder::layout;

namespace {

// Swaps a summary attribute for a scalar double holding `value`. HDF5 fixes an attribute's type
// and shape when it is made, so it is created anew instead of overwritten, which also lets a count
// hold a fraction such as 2.5. None of the HDF5 results are checked here: a failed step shows up
// as a missing error in the test.
void setSummaryAttribute(const std::string &path, const char *name, double value)
{
    using namespace recorder;
    const H5File file(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT));
    const H5Handle<H5Oclose> group(H5Oopen(file.get(), layout::kSummary, H5P_DEFAULT));
    // The old attribute has to go first, because H5Acreate2 fails on a name that is already there.
    H5Adelete(group.get(), name);
    const H5Space space(H5Screate(H5S_SCALAR));
    const H5Attr attr(
        H5Acreate2(group.get(), name, H5T_IEEE_F64LE, space.get(), H5P_DEFAULT, H5P_DEFAULT));
    H5Awrite(attr.get(), H5T_NATIVE_DOUBLE, &value);
}

// Sets value `k` (0 min, 1 max, 2 sum, 3 sum of squares) of channel 0 of entry `entry` of level 1.
void setEntryValue(const std::string &path, std::uint64_t entry, int k, float value)
{
    using namespace recorder;
    const H5File file(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT));
    const H5Dataset set(H5Dopen2(file.get(), layout::summaryLevelName(1).c_str(), H5P_DEFAULT));
    const H5Space space(H5Dget_space(set.get()));
    // Row `entry`, column `k`: the four values of channel 0 lead each row, so `k` needs no channel
    // offset. Entry 300 with k = 0 is the cell at row 300, column 0.
    const std::array<hsize_t, 2> start{entry, hsize_t(k)}, count{1, 1};
    H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, start.data(), nullptr, count.data(), nullptr);
    // The memory side selects one element as well, since H5Dwrite needs equally many selected
    // points on both sides.
    const H5Space one(H5Screate_simple(2, count.data(), nullptr));
    H5Dwrite(set.get(), H5T_NATIVE_FLOAT, one.get(), space.get(), H5P_DEFAULT, &value);
}

// One row of the table: `spoil` gets the path of a finished, closed recording and damages it in
// place, and `says` is a piece of the error text the view must then give.
struct HostileSummary {
    const char *name;
    std::function<void(const std::string &)> spoil;
    const char *says;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name instead of
// the raw bytes of the struct.
std::ostream &operator<<(std::ostream &out, const HostileSummary &h)
{
    return out << h.name;
}

class HostileSummaries : public ::testing::TestWithParam<HostileSummary> {};

// Writes a sound recording, spoils it and collects the error from wherever it surfaces. Some lies
// may stop open(), others may come to light only when entries are read, and the checks at the end
// are the same for both.
TEST_P(HostileSummaries, AreRefusedWithOneLineNamingTheFile)
{
    recorder_test::TempFolder folder;
    const std::string path = folder.file("run.h5");
    // At 64 scans to a level-1 entry, 40000 scans make 625 entries, so the entries 5, 17, 300 and
    // 400 spoiled in the table all exist.
    writeRecording(path, 3, {{0, 40000}});
    GetParam().spoil(path);
    recorder::RecordingView view;
    std::string error;
    if (!view.open(path)) {
        error = view.error();
    } else {
        // 40000 scans over 600 columns are about 67 scans a column, just above the 64 of a level-1
        // entry and far below the 1024 of level 2, which is what makes columns() choose level 1.
        const std::vector<int> all{0, 1, 2};
        // The whole at a level-1 zoom and the statistics read every level-1 entry.
        view.columns(all, 0, 40000, 600);
        // The span leaves out one scan at each end, so its first and last blocks are not covered
        // whole.
        view.spanStatistics(1, 39999);
        error = view.error();
    }
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// A comparison with NaN is false, so a test of minimum > maximum alone would let a NaN minimum
// through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Table, HostileSummaries,
    ::testing::Values(
        HostileSummary{"no_summary", [](const auto &p) { hostile::removeObject(p, "summary"); },
                       "no /summary"},
        HostileSummary{"a_level_missing",
                       [](const auto &p) { hostile::removeObject(p, "summary/level3"); },
                       "no /summary/level3"},
        HostileSummary{"first_block_zero",
                       [](const auto &p) { setSummaryAttribute(p, layout::kSummaryFirstBlock, 0); },
                       "summary's shape"},
        HostileSummary{"factor_one",
                       [](const auto &p) { setSummaryAttribute(p, layout::kSummaryFactor, 1); },
                       "summary's shape"},
        HostileSummary{"a_hundred_levels",
                       [](const auto &p) { setSummaryAttribute(p, layout::kSummaryLevels, 100); },
                       "summary's shape"},
        HostileSummary{"levels_beyond_any_run",
                       [](const auto &p) {
                           // The three values belong together: 4096 scans times 1024 for each of
                           // 15 further levels is 2^162 scans in a level-16 entry, more than 64
                           // bits can count. The error expected differs from that of a bad shape,
                           // so these values have to get past the shape check.
                           setSummaryAttribute(p, layout::kSummaryFirstBlock, 4096);
                           setSummaryAttribute(p, layout::kSummaryFactor, 1024);
                           setSummaryAttribute(p, layout::kSummaryLevels, 16);
                       },
                       "beyond any run"},
        HostileSummary{"levels_a_fraction",
                       [](const auto &p) { setSummaryAttribute(p, layout::kSummaryLevels, 2.5); },
                       "summary's shape"},
        HostileSummary{"a_level_of_other_columns",
                       [](const auto &p) {
                           // Three channels with four values each need 12 columns, so 7 cannot be
                           // a level of this recording.
                           hostile::replaceDataset(p, "summary/level1", H5T_IEEE_F32LE, 2, 10, 7);
                       },
                       "7 columns"},
        HostileSummary{"a_level_of_integers",
                       [](const auto &p) {
                           // The 12 columns are right here, which leaves the element type as the
                           // thing to complain of.
                           hostile::replaceDataset(p, "summary/level2", H5T_STD_I32LE, 2, 10, 12);
                       },
                       "does not hold floats"},
        HostileSummary{"a_level_claiming_a_billion_entries",
                       [](const auto &p) { hostile::claimRows(p, "summary/level1", 1u << 30); },
                       "claims"},
        HostileSummary{"a_nan_minimum", [](const auto &p) { setEntryValue(p, 300, 0, kNaN); },
                       "cannot be"},
        HostileSummary{"a_minimum_above_its_maximum",
                       [](const auto &p) { setEntryValue(p, 17, 0, 11.0f); }, "cannot be"},
        HostileSummary{
            "an_infinite_sum",
            [](const auto &p) { setEntryValue(p, 5, 2, std::numeric_limits<float>::infinity()); },
            "cannot be"},
        HostileSummary{
            "a_read_back_in_the_stream",
            [](const auto &p) { hostile::setReadField(p, 30, hostile::ReadField::FirstScan, 10); },
            "goes back in the stream"},
        HostileSummary{
            "a_read_not_where_the_last_ended",
            [](const auto &p) { hostile::setReadField(p, 2, hostile::ReadField::Row, 5); },
            "starts at scan row 5"},
        HostileSummary{"a_negative_sum_of_squares",
                       [](const auto &p) { setEntryValue(p, 400, 3, -1.0f); }, "cannot be"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
