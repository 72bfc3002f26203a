// Recordings from outside are not trusted: a corrupt, truncated, foreign or lying file gives one
// line that names it, and no CSV; never a crash, a wait or an allocation the size of the lie.
#include "csv_export.h"
#include "hostile_files.h"
#include "recorder.h"
#include "recording_fixture.h"
#include "recording_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sys/stat.h>

using namespace recorder_test;
namespace fs = std::filesystem;

namespace {

// Some expected messages spell this number out, such as "4 columns for 3 channels" and "channel 3
// of 3", and have to change with it.
constexpr int kChannels = 3;

// Stream scans 0..599, 700..999 and 1100..1399 (two losses), one sample float32 cannot hold.
void makeRecording(const std::string &path)
{
    // Writes four reads of 300 scans, which fill rows 0 to 1199. The cases further down rely on
    // this shape: they alter reads up to number 3, gap 1 and inexact sample 0. A fatal failure in
    // here also keeps the test body from running, as it happens during SetUp.
    recorder::RecorderOptions options;
    options.path = path;
    recorder::Recorder rec(options);
    ASSERT_TRUE(rec.start(runStart(kChannels, 300)));
    ReadFeed feed(rec, kChannels, 300);
    feed.deliver(0, 300);
    // 0.1 has no exact binary form, so this sample gives the table of inexact samples the row that
    // a later test alters.
    feed.overrideSample(5, 0.1);
    feed.deliver(300, 300);
    // The gap covers scans 600 to 699, and the one below 1000 to 1099. Each must end where the
    // next delivery starts.
    const acquisition::Gap first{600, 100, 0.6, acquisition::GapCause::Overrun, true};
    feed.deliver(700, 300, {&first, 1});
    const acquisition::Gap second{1000, 100, 0.9, acquisition::GapCause::Overrun, true};
    feed.deliver(1100, 300, {&second, 1});
    rec.stop();
}

// Gives each test a sound recording of its own to spoil. The folder is declared first because both
// paths are made from it.
class RecordingFixture : public ::testing::Test {
protected:
    void SetUp() override { makeRecording(recording); }

    TempFolder folder;
    std::string recording = folder.file("run.h5");
    std::string csv = folder.file("out.csv");
};

// The control for all the cases below: the same recording exports whole when nothing is altered,
// so a refusal there comes from the damage and not from the recording.
TEST_F(RecordingFixture, TheUntouchedRecordingExportsWhole)
{
    const recorder::CsvResult result = recorder::exportCsv(recording, csv);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.lines, 1200u);
    EXPECT_FALSE(fs::exists(recorder::partialCsvPath(csv)));
}

// One way to spoil a recording and what the export must say about it. The function type accepts
// lambdas with captures as well as plain functions such as writeOldFormatFile.
struct Hostile {
    const char *name;
    std::function<void(const std::string &path)> spoil;
    const char *says; // a part of the error
};

// GoogleTest prints the parameter of a failing case; without this operator it would show the raw
// bytes of the struct. It has to be in the namespace of Hostile to be found.
std::ostream &operator<<(std::ostream &out, const Hostile &h)
{
    return out << h.name;
}

class HostileRecordings : public RecordingFixture, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileRecordings, GiveOneLineNamingTheFileAndLeaveNoCsv)
{
    // SetUp has already written the recording, and nothing holds it open here, so the damage is
    // done to a finished file.
    GetParam().spoil(recording);
    const recorder::CsvResult result = recorder::exportCsv(recording, csv);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(recording), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(GetParam().says), std::string::npos) << result.error;
    // The message has to stay on one line even where its cause is an error from deep inside HDF5.
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    // SetUp creates no CSV, so a file here could only come from the export that failed.
    EXPECT_FALSE(fs::exists(csv));
    EXPECT_FALSE(fs::exists(recorder::partialCsvPath(csv)));
}

using namespace hostile;
using recorder::layout::kChannelCount;
using recorder::layout::kClockRate;
using recorder::layout::kLayoutVersionAttr;
using recorder::layout::kLibraryFile;
using recorder::layout::kReads;
using recorder::layout::kScans;

// The size is asked for when the case runs, since no recording exists yet while the table of cases
// is built. The fraction is captured by value because the lambda outlives this call.
std::function<void(const std::string &)> truncatedTo(double fraction)
{
    return [fraction](const std::string &p) {
        truncateTo(p, std::size_t(double(fs::file_size(p)) * fraction));
    };
}

// Cuts from the end, so that a loss as small as one byte can be tried whatever the size of the
// recording.
std::function<void(const std::string &)> truncatedBy(std::size_t bytes)
{
    return [bytes](const std::string &p) { truncateTo(p, fs::file_size(p) - bytes); };
}

std::function<void(const std::string &)> clockRate(double hz)
{
    return [hz](const std::string &p) { setNumberAttribute(p, kClockRate, hz); };
}

// Takes a double so that a count such as 2.5 can be stored, which no integer attribute could hold.
std::function<void(const std::string &)> channelCount(double n)
{
    return [n](const std::string &p) { setNumberAttribute(p, kChannelCount, n); };
}

// A table of reads that lacks one column.
std::function<void(const std::string &)> readsWithout(const char *column)
{
    return [column](const std::string &p) {
        // Room for six columns of 8 bytes, 48 in all. One is left out, so the last 8 bytes belong
        // to no column. All columns are unsigned integers, even seconds, because the cases are
        // about a missing name.
        const recorder::H5Type type(H5Tcreate(H5T_COMPOUND, 8 * 6));
        std::size_t offset = 0;
        for (const char *name : {"row", "first_scan", "scans", "code", "seconds", "inexact"})
            if (std::string(name) != column) {
                // The offset grows only for a column that is inserted, so the remaining ones lie
                // without a hole: without first_scan, scans moves up from byte 16 to byte 8.
                H5Tinsert(type.get(), name, offset, H5T_STD_U64LE);
                offset += 8;
            }
        // Four rows, as many as the recording has reads. The table has rank 1, so the column count
        // of 0 is not used.
        replaceDataset(p, kReads, type.get(), 1, 4, 0);
    };
}

// NaN makes every ordered comparison false, so a check for rate <= 0 alone would let it through.
// Infinity would pass that check too.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Cases run from files that are not HDF5, through flipped bits and cut files, to intact HDF5 whose
// datasets, attributes or rows contradict each other. Each expected text names the particular
// check, so a refusal for another reason fails the case. The last three alter single reads: read 1
// should start at row 300 and is set to 0, read 2 should start at scan 700 and is set to 10,
// behind the end of read 1 at 600, and read 3 is moved to scan 2^62.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileRecordings,
    ::testing::Values(
        Hostile{"empty", [](const std::string &p) { writeText(p, ""); }, "not an HDF5 file"},
        Hostile{"not_hdf5", [](const std::string &p) { writeText(p, "seconds,scan\n0,0\n"); },
                "not an HDF5 file"},
        Hostile{"an_older_format", writeOldFormatFile, "an HDF5 file of an older format"},
        Hostile{"a_folder",
                [](const std::string &p) {
                    // The recording has to go first, since a folder cannot be created under a name
                    // that a file holds.
                    fs::remove(p);
                    fs::create_directory(p);
                },
                "not a regular file"},
        // Opening a pipe for reading would wait for a writer that never comes.
        Hostile{"a_pipe",
                [](const std::string &p) {
                    // mkfifo fails on a name that exists, and the sound recording would then be
                    // exported.
                    fs::remove(p);
                    ::mkfifo(p.c_str(), 0600);
                },
                "not a regular file"},
        Hostile{"signature_bit", [](const std::string &p) { flipBit(p, 0, 1); },
                "not an HDF5 file"},
        Hostile{"superblock_end_of_file_bit", [](const std::string &p) { flipBit(p, 28, 0); },
                "not a readable HDF5"},
        Hostile{"superblock_root_address_bit", [](const std::string &p) { flipBit(p, 36, 2); },
                "not a readable HDF5"},
        Hostile{"root_header_bit", [](const std::string &p) { flipInObjectHeader(p, 0); },
                "checksum"},
        Hostile{"second_header_bit", [](const std::string &p) { flipInObjectHeader(p, 1); },
                "checksum"},
        Hostile{"third_header_bit", [](const std::string &p) { flipInObjectHeader(p, 2); },
                "checksum"},
        Hostile{"fourth_header_bit", [](const std::string &p) { flipInObjectHeader(p, 3); },
                "checksum"},
        Hostile{"fifth_header_bit", [](const std::string &p) { flipInObjectHeader(p, 4); },
                "checksum"},
        Hostile{"cut_in_the_signature", [](const std::string &p) { truncateTo(p, 7); },
                "not an HDF5 file"},
        Hostile{"cut_after_the_superblock", [](const std::string &p) { truncateTo(p, 48); },
                "is not a recording"},
        Hostile{"cut_in_the_metadata", [](const std::string &p) { truncateTo(p, 1000); },
                "is not a recording"},
        Hostile{"cut_in_half", truncatedTo(0.5), "is not a recording"},
        Hostile{"cut_by_one_byte", truncatedBy(1), "is not a recording"},
        Hostile{"scans_of_integers",
                [](const std::string
                       &p) { replaceDataset(p, kScans, H5T_STD_I32LE, 2, 1200, kChannels); },
                "floats are expected"},
        Hostile{"scans_of_rank_1",
                [](const std::string &p) { replaceDataset(p, kScans, H5T_IEEE_F32LE, 1, 1200, 0); },
                "not of rank 2"},
        Hostile{"scans_of_rank_3",
                [](const std::string
                       &p) { replaceDataset(p, kScans, H5T_IEEE_F32LE, 3, 1200, kChannels); },
                "not of rank 2"},
        Hostile{"scans_with_a_column_too_many",
                [](const std::string
                       &p) { replaceDataset(p, kScans, H5T_IEEE_F32LE, 2, 1200, kChannels + 1); },
                "4 columns for 3 channels"},
        Hostile{"scans_in_chunks_of_a_gigabyte",
                [](const std::string &
                       p) { replaceDataset(p, kScans, H5T_IEEE_F32LE, 2, 0, kChannels, 1u << 26); },
                "chunks of an impossible size"},
        Hostile{"scans_compressed",
                [](const std::string &p) { replaceScansCompressed(p, kChannels); },
                "compressed or filtered"},
        // Exporting it would write out whatever the other file holds.
        Hostile{"scans_stored_in_another_file",
                [](const std::string &p) {
                    // The other file exists and has the full 16 * 3 * 4 = 192 bytes, so the
                    // samples could be read. The refusal therefore has to come from how the
                    // dataset is stored, not from a read that fails.
                    writeText(p + ".samples", std::string(16 * kChannels * 4, 'x'));
                    replaceScansStoredIn(p, p + ".samples", kChannels);
                },
                "stored in other files"},
        Hostile{"no_scans", [](const std::string &p) { removeObject(p, kScans); },
                "/scans cannot be read"},
        Hostile{"no_reads", [](const std::string &p) { removeObject(p, kReads); },
                "/reads cannot be read"},
        Hostile{"reads_not_a_table",
                [](const std::string &p) { replaceDataset(p, kReads, H5T_IEEE_F64LE, 1, 4, 0); },
                "a table is expected"},
        Hostile{"reads_without_first_scan", readsWithout("first_scan"), "no first_scan column"},
        Hostile{"reads_without_scans", readsWithout("scans"), "no scans column"},
        Hostile{"scans_claiming_2_to_the_60_rows",
                [](const std::string &p) { claimRows(p, kScans, std::uint64_t(1) << 60); },
                "more than the file"},
        Hostile{"reads_claiming_2_to_the_40_rows",
                [](const std::string &p) { claimRows(p, kReads, std::uint64_t(1) << 40); },
                "more than the file"},
        Hostile{"no_clock_rate", [](const std::string &p) { removeObject(p, kClockRate); },
                "no attribute clock_rate_hz"},
        Hostile{"clock_rate_as_text",
                [](const std::string &p) { setTextAttribute(p, kClockRate, "31250"); },
                "a number is expected"},
        Hostile{"clock_rate_of_three_values",
                [](const std::string &p) { setNumberAttribute(p, kClockRate, 31250, 3); },
                "holds 3 values"},
        Hostile{"clock_rate_zero", clockRate(0), "clock rate"},
        Hostile{"clock_rate_negative", clockRate(-31250), "clock rate"},
        Hostile{"clock_rate_nan", clockRate(kNaN), "clock rate"},
        Hostile{"clock_rate_infinite", clockRate(kInf), "clock rate"},
        Hostile{"channel_count_zero", channelCount(0), "channel count"},
        Hostile{"channel_count_a_million", channelCount(1e6), "channel count"},
        Hostile{"channel_count_a_fraction", channelCount(2.5), "channel count"},
        Hostile{"layout_version_3",
                [](const std::string &p) { setNumberAttribute(p, kLayoutVersionAttr, 3); },
                "layout version"},
        Hostile{"library_file_as_a_number",
                [](const std::string &p) { setNumberAttribute(p, kLibraryFile, 1); },
                "a string is expected"},
        Hostile{"a_read_not_where_the_last_ended",
                [](const std::string &p) { setReadField(p, 1, ReadField::Row, 0); },
                "starts at scan row 0"},
        Hostile{"a_read_back_in_the_stream",
                [](const std::string &p) { setReadField(p, 2, ReadField::FirstScan, 10); },
                "goes back in the stream"},
        Hostile{"a_read_beyond_any_run",
                [](const std::string
                       &p) { setReadField(p, 3, ReadField::FirstScan, std::uint64_t(1) << 62); },
                "no run reaches"}),
    [](const ::testing::TestParamInfo<Hostile> &info) { return std::string(info.param.name); });

// The tables the export does not need are checked as they are read.
TEST_F(RecordingFixture, GapsThatGoBackAreRefusedWhenRead)
{
    // Gap 1 follows 900 recorded scans and gap 0 follows 600, so row 0 puts the second gap before
    // the first.
    hostile::setGapRow(recording, 1, 0);
    recorder::RecordingReader file;
    // Opening must succeed, or the test would not reach the check made when the gaps are read.
    ASSERT_TRUE(file.open(recording)) << file.error();
    // A recording without losses would also have no gaps to return, so only the error tells a
    // refusal from an empty table.
    EXPECT_TRUE(file.gaps().empty());
    EXPECT_NE(file.error().find(recording + " is not a recording: /gaps row 1 goes back"),
              std::string::npos)
        << file.error();
}

TEST_F(RecordingFixture, AnInexactSampleOfAChannelNotRecordedIsRefusedWhenRead)
{
    // Channels count from 0, so 3 is the first number beyond the last channel, 2.
    hostile::setInexactChannel(recording, 0, kChannels);
    recorder::RecordingReader file;
    ASSERT_TRUE(file.open(recording)) << file.error();
    EXPECT_TRUE(file.inexact().empty());
    EXPECT_NE(file.error().find("/inexact row 0 names channel 3 of 3"), std::string::npos)
        << file.error();
}

TEST_F(RecordingFixture, RowsAskedBeyondTheScansAreAFaultNotARead)
{
    recorder::RecordingReader file;
    ASSERT_TRUE(file.open(recording)) << file.error();
    // The recording has 1200 rows and 1100 + 101 = 1201, so the request goes over by a single row.
    EXPECT_TRUE(file.scans(1100, 101).empty());
    EXPECT_NE(file.error().find("rows 1100 to 1201 are not in /scans"), std::string::npos)
        << file.error();
    // The sum of start and count wraps around to 2^64 - 2 here, so it is not the true end of the
    // request. The reader still has to return nothing, without trying to allocate that many rows.
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    EXPECT_TRUE(file.scans(huge, huge).empty());
}

} // namespace
