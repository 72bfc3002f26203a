// The recording view: columns at a table of zooms and span statistics against brute force, on a
// recording of layout 2 and the same turned into layout 1 (its summary built when opened).
#include "csv_export.h"
#include "h5_handle.h"
#include "recording_fixture.h"
#include "recording_layout.h"
#include "recording_view.h"
#include "recording_writer.h"
#include "view_recordings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace view_test;

namespace {

constexpr int kChannels = 4;
// Scans in one entry of summary levels 2 and 3. A level-1 entry holds 64 scans and each level is
// 16 times as coarse: 64, 1024, 16384.
constexpr std::uint64_t B2 = 1024, B3 = 16384;

// Scans 0..3 B3 + 100 and, after a gap whose both ends lie on level-2 edges, 4 B3 .. 6 B3 + 77;
// then a short read after a gap inside a block.
const std::vector<Segment> kSegments{{0, 3 * B3 + 100}, {4 * B3, 2 * B3 + 77}, {6 * B3 + 200, 33}};

// The same segments written twice, once left in layout 2 and once turned into layout 1, so a
// single `w` serves as the truth for both files. `folder` is declared first because the two paths
// are made from it.
struct Recordings {
    recorder_test::TempFolder folder;
    std::string v2 = folder.file("v2.h5");
    std::string v1 = folder.file("v1.h5");
    Written w;
    Recordings()
    {
        w = writeRecording(v2, kChannels, kSegments, 1000);
        writeRecording(v1, kChannels, kSegments, 1000);
        makeVersion1(v1);
    }
};

// Built at first use and shared by the tests that call it, so no test may change these files.
// Tests that save markers or cut levels write a recording of their own.
Recordings &recordings()
{
    static Recordings r;
    return r;
}

std::unique_ptr<recorder::RecordingView> openView(bool version1)
{
    auto view = std::make_unique<recorder::RecordingView>();
    const std::string &path = version1 ? recordings().v1 : recordings().v2;
    // A fatal ASSERT cannot be used in a function that returns a value. After a failed open the
    // caller still gets the view, and its own check of the result size ends the test.
    EXPECT_TRUE(view->open(path)) << view->error();
    return view;
}

const std::vector<int> kAll{0, 1, 2, 3};

// A zoom of scans [first, end) over `columns` columns. The view is expected to take the coarsest
// entries that are no longer than a column, or raw samples when even 64 scans are too many.
struct Zoom {
    const char *name;
    std::uint64_t first, end;
    int columns;
    std::uint64_t entryScans; // expected: 1 for raw samples
};

std::ostream &operator<<(std::ostream &out, const Zoom &z)
{
    return out << z.name;
}

class ViewColumns : public ::testing::TestWithParam<std::tuple<Zoom, bool>> {};

// Recomputes each column from the samples written, using the entry size the view reports, and
// checks that size against the table first.
TEST_P(ViewColumns, EachColumnIsTheMinimumAndMaximumOfTheEntriesThatStartInIt)
{
    const auto &[zoom, version1] = GetParam();
    auto view = openView(version1);
    const Written &w = recordings().w;
    const recorder::ViewColumns got = view->columns(kAll, zoom.first, zoom.end, zoom.columns);
    ASSERT_EQ(got.perChannel.size(), kAll.size()) << view->error();
    EXPECT_EQ(got.entryScans, zoom.entryScans);
    // Entries are counted from the first recorded scan, not from scan 0 or the start of the zoom.
    const std::uint64_t origin = w.index.front();
    const std::uint64_t block = got.entryScans;
    const std::uint64_t span = zoom.end - zoom.first;
    std::uint64_t counted = 0;
    for (int c = 0; c < zoom.columns; ++c) {
        // Column edges are rounded up to whole scans. For 98537 scans in 7 columns, column 1
        // starts at 14077, the next whole scan after 14076.7.
        const std::uint64_t a =
            zoom.first + (span * std::uint64_t(c) + std::uint64_t(zoom.columns) - 1) /
                             std::uint64_t(zoom.columns);
        const std::uint64_t b =
            zoom.first + (span * std::uint64_t(c + 1) + std::uint64_t(zoom.columns) - 1) /
                             std::uint64_t(zoom.columns);
        // Entries whose first scan lies in [a, b): their scans.
        const auto entryStart = [&](std::uint64_t s) {
            // Rounds a scan up to the next entry edge, and anything before the recording to its
            // start. With entries of 1024 scans, 14077 becomes 14336, so an entry that straddles a
            // column edge belongs whole to the column in which it starts.
            return s <= origin ? origin : origin + (s - origin + block - 1) / block * block;
        };
        for (std::size_t i = 0; i < kAll.size(); ++i) {
            const Totals t = bruteForce(w, kAll[i], entryStart(a), entryStart(b));
            const recorder::ViewColumn &col = got.perChannel[i][std::size_t(c)];
            ASSERT_EQ(col.count, t.count) << "column " << c;
            // No recorded scan, as inside a gap or past the end: the count is 0 and the extremes
            // are NaN instead of some number that could be drawn.
            if (t.count == 0) {
                EXPECT_TRUE(std::isnan(col.min)) << "column " << c;
                continue;
            }
            // The expected value is narrowed because the view gives columns in float, and equality
            // then holds without a tolerance.
            ASSERT_EQ(col.min, float(t.min)) << "column " << c << " channel " << i;
            ASSERT_EQ(col.max, float(t.max)) << "column " << c << " channel " << i;
        }
        counted += got.perChannel[0][std::size_t(c)].count;
    }
    // No scan may count in two columns. It may be fewer than all, since a zoom need not cover the
    // recording.
    EXPECT_LE(counted, w.index.size());
}

// One past the last recorded scan: the last segment starts at 6 B3 + 200 and has 33 scans, which
// gives 98537.
const std::uint64_t kEnd = 6 * B3 + 233;

// The expected entry sizes follow from the scans per column: 98537 scans over 1920 columns are 51
// each, below 64, hence raw, while 1000 columns give 98 (level 1), 7 give 14076 (level 2) and 2
// give 49268 (level 3). Each zoom runs on both layouts.
INSTANTIATE_TEST_SUITE_P(
    Zooms, ViewColumns,
    ::testing::Combine(
        ::testing::Values(Zoom{"whole_at_1920_is_raw", 0, kEnd, 1920, 1},
                          Zoom{"whole_at_1000", 0, kEnd, 1000, 64},
                          Zoom{"whole_at_7", 0, kEnd, 7, 1024},
                          Zoom{"whole_at_2", 0, kEnd, 2, 16384},
                          Zoom{"around_the_gap", 3 * B3 - 5000, 4 * B3 + 7000, 100, 64},
                          Zoom{"inside_the_gap", 3 * B3 + 200, 4 * B3 - 10, 50, 64},
                          Zoom{"ragged_level_two", 12345, 12345 + 200 * B2 + 999, 180, 1024},
                          Zoom{"few_scans_a_column_are_raw", 5000, 5000 + 3000, 1000, 1},
                          Zoom{"single_samples", 70000, 70050, 1920, 1},
                          Zoom{"beyond_the_end", kEnd - 5000, kEnd + 100000, 300, 64},
                          Zoom{"the_short_last_read", 6 * B3 + 150, kEnd, 64, 1}),
        ::testing::Bool()),
    [](const auto &info) {
        // The suffix keeps the names apart, as GoogleTest requires, because each zoom occurs once
        // per layout.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_v1" : "_v2");
    });

// Scans [first, end), free to start and stop anywhere in a block.
struct Span {
    const char *name;
    std::uint64_t first, end;
};

std::ostream &operator<<(std::ostream &out, const Span &s)
{
    return out << s.name;
}

class SpanStatistics : public ::testing::TestWithParam<std::tuple<Span, bool>> {};

// Unlike columns, statistics must match the span to the scan, so entries cut by an edge cannot be
// used whole.
TEST_P(SpanStatistics, AreExactAgainstBruteForce)
{
    const auto &[span, version1] = GetParam();
    auto view = openView(version1);
    const std::vector<recorder::ChannelStatistics> stats =
        view->spanStatistics(span.first, span.end);
    ASSERT_EQ(stats.size(), std::size_t(kChannels)) << view->error();
    for (int c = 0; c < kChannels; ++c) {
        const Totals t = bruteForce(recordings().w, c, span.first, span.end);
        const recorder::ChannelStatistics &s = stats[std::size_t(c)];
        ASSERT_EQ(s.count, t.count) << "channel " << c;
        // A span without a scan has a count of 0 and a mean of NaN, not a division by zero passed
        // off as a value.
        if (t.count == 0) {
            EXPECT_TRUE(std::isnan(s.mean));
            continue;
        }
        const double n = double(t.count);
        EXPECT_EQ(s.min, t.min) << "channel " << c;
        EXPECT_EQ(s.max, t.max) << "channel " << c;
        // Mean and RMS get a small tolerance because sums are stored rounded in the summary;
        // minimum and maximum are picked, not added up, and must be equal.
        EXPECT_NEAR(s.mean, t.sum / n, 1e-6) << "channel " << c;
        EXPECT_NEAR(s.rms, std::sqrt(t.squares / n), 1e-6) << "channel " << c;
        EXPECT_EQ(s.peakToPeak, t.max - t.min);
    }
}

// The spans aim at the edges of blocks and gaps. "across_the_gap" holds 101 scans before the gap
// and one after it, 102 in all, and the end ~0ull would overflow if a scan were added to it before
// it is cut to the recording.
INSTANTIATE_TEST_SUITE_P(
    Spans, SpanStatistics,
    ::testing::Combine(::testing::Values(Span{"whole", 0, kEnd}, Span{"whole_and_beyond", 0, ~0ull},
                                         Span{"ragged_edges", 13, kEnd - 17},
                                         Span{"inside_one_block", 70, 100},
                                         Span{"one_scan", 4 * B3 + 5, 4 * B3 + 6},
                                         Span{"across_the_gap", 3 * B3 - 1, 4 * B3 + 1},
                                         Span{"inside_the_gap", 3 * B3 + 101, 4 * B3},
                                         Span{"coarse_blocks_and_edges", 777, 5 * B3 + 12345}),
                       ::testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_v1" : "_v2");
    });

TEST(RecordingView, DescribesTheRecording)
{
    auto view = openView(false);
    EXPECT_EQ(view->layoutVersion(), 2);
    EXPECT_EQ(view->channels(), kChannels);
    EXPECT_EQ(view->clockRateHz(), 31250);
    EXPECT_EQ(view->firstScan(), 0u);
    EXPECT_EQ(view->endScan(), kEnd);
    // The scans stored, not the range they span: 82130 here, against an end of 98537.
    EXPECT_EQ(view->recordedScans(), recordings().w.index.size());
    ASSERT_EQ(view->gaps().size(), 2u);
    EXPECT_EQ(view->gaps()[0].firstScan, 3 * B3 + 100);
    // The first segment runs 100 scans past 3 B3 and the next starts at 4 B3, so 16384 - 100 scans
    // are missing.
    EXPECT_EQ(view->gaps()[0].count, B3 - 100);
    EXPECT_EQ(view->gaps()[0].cause, recorder::layout::GapCause::Overrun);
    EXPECT_TRUE(view->startUnixMs().has_value());
    EXPECT_EQ(view->rangeVolts(), std::make_pair(-10.0, 10.0));
    EXPECT_FALSE(view->beingWritten());
    // Ten scans before the gap and three after it: the samples carry their own scan numbers, and
    // index 10 is the first one beyond the gap.
    const recorder::ViewSamples samples = view->samples(3 * B3 + 90, 4 * B3 + 3);
    ASSERT_EQ(samples.scan.size(), 13u);
    EXPECT_EQ(samples.scan[10], 4 * B3);
    // `w.at` takes the place among the recorded scans, not the scan number: 3 B3 + 100 scans were
    // stored before the gap, so that is the place of scan 4 B3.
    EXPECT_EQ(samples.volts[10 * kChannels + 2], recordings().w.at(3 * B3 + 100, 2));
}

TEST(RecordingView, OpensAVersion1RecordingBuildingItsSummaryWithProgress)
{
    std::vector<double> fractions;
    {
        recorder::RecordingView view;
        // The callback gets the fraction done, and its answer decides whether the work goes on:
        // true continues, false cancels.
        ASSERT_TRUE(view.open(recordings().v1, [&](double f) {
            fractions.push_back(f);
            return true;
        })) << view.error();
        EXPECT_EQ(view.layoutVersion(), 1);
        EXPECT_FALSE(view.startUnixMs().has_value());
    }
    ASSERT_FALSE(fractions.empty());
    // Progress may stand still but not go back, and it has to end at 1.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    recorder::RecordingView cancelled;
    // Cancelling is reported like a failure, with the exact text "cancelled", and leaves the view
    // closed instead of open with half a summary.
    EXPECT_FALSE(cancelled.open(recordings().v1, [](double) { return false; }));
    EXPECT_EQ(cancelled.error(), "cancelled");
    EXPECT_FALSE(cancelled.isOpen());
}

TEST(RecordingView, ExportsASpanAsCsvAndAsARecordingWithItsSummary)
{
    auto view = openView(false);
    recorder_test::TempFolder folder;
    // 150 scans before the gap, 70 after it.
    const std::uint64_t first = 3 * B3 - 50, end = 4 * B3 + 70;
    ASSERT_TRUE(view->exportCsv(first, end, folder.file("span.csv"))) << view->error();
    std::ifstream in(folder.file("span.csv"));
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One header line, then one line per recorded scan; the gap adds none.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 150 + 70);
    ASSERT_TRUE(view->exportRecording(first, end, folder.file("span.h5"))) << view->error();
    recorder::RecordingView part;
    ASSERT_TRUE(part.open(folder.file("span.h5"))) << part.error();
    EXPECT_EQ(part.layoutVersion(), 2);
    // The exported part keeps the scan numbers of the source instead of starting again at 0, so
    // its gap is found at the same scan too.
    EXPECT_EQ(part.firstScan(), first);
    EXPECT_EQ(part.recordedScans(), 220u);
    ASSERT_EQ(part.gaps().size(), 1u);
    EXPECT_EQ(part.gaps()[0].firstScan, 3 * B3 + 100);
    const auto whole = view->spanStatistics(first, end);
    // The whole range of the part must agree with the span of the source it was cut from.
    const auto exported = part.spanStatistics(0, ~0ull);
    ASSERT_EQ(exported.size(), whole.size());
    for (std::size_t c = 0; c < whole.size(); ++c) {
        EXPECT_EQ(exported[c].count, whole[c].count);
        EXPECT_EQ(exported[c].min, whole[c].min);
        EXPECT_EQ(exported[c].max, whole[c].max);
    }
}

TEST(RecordingView, ACancelledExportLeavesNoFileAndTheViewOpen)
{
    auto view = openView(false);
    recorder_test::TempFolder folder;
    const std::uint64_t first = 3 * B3 - 50, end = 4 * B3 + 70;
    const auto cancel = [](double) { return false; };
    for (const bool csv : {true, false}) {
        SCOPED_TRACE(csv ? "CSV" : "recording");
        const std::string out = folder.file(csv ? "span.csv" : "span.h5");
        EXPECT_FALSE(csv ? view->exportCsv(first, end, out, cancel)
                         : view->exportRecording(first, end, out, cancel));
        EXPECT_EQ(view->error(), "cancelled");
        // The folder belongs to this test alone, so being empty shows that neither the output nor
        // a partial file under another name was left behind. The second round relies on the first
        // having left nothing.
        EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(out).parent_path()));
        ASSERT_TRUE(view->isOpen());
    }
    EXPECT_EQ(view->spanStatistics(first, end).size(), std::size_t(view->channels()));
}

// A writer killed within a flush may leave levels behind the scans: the view makes the
// missing entries from the finer levels and the scans.
TEST(RecordingView, ALevelBehindItsScansIsMadeUpFromThem)
{
    recorder_test::TempFolder folder;
    const std::string path = folder.file("behind.h5");
    const Written w = writeRecording(path, 2, {{0, 40000}, {41000, 9000}});
    {
        const recorder::H5File file(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT));
        // Cuts level 1 to 100 entries (6400 scans), level 2 to 3 entries (3072 scans) and level 3
        // to none, so each level ends at a different scan, far short of the recording.
        for (const auto &[level, rows] : {std::pair{1, 100}, {2, 3}, {3, 0}}) {
            const recorder::H5Dataset set(H5Dopen2(
                file.get(), recorder::layout::summaryLevelName(level).c_str(), H5P_DEFAULT));
            // Two channels with four values each make 8 columns, and only the number of rows
            // changes.
            const std::array<hsize_t, 2> size{hsize_t(rows), 8};
            ASSERT_GE(H5Dset_extent(set.get(), size.data()), 0);
        }
    }
    recorder::RecordingView view;
    ASSERT_TRUE(view.open(path)) << view.error();
    const std::vector<int> both{0, 1};
    // 50000 scans over 40 columns are 1250 a column, which calls for level-2 entries. Three are
    // stored, the next three can be made from the 100 level-1 entries left, and later ones need
    // the scans.
    const recorder::ViewColumns columns = view.columns(both, 0, 50000, 40);
    ASSERT_EQ(columns.entryScans, 1024u);
    for (int c = 0; c < 40; ++c) {
        // Column c holds the level-2 entries that start in it.
        const std::uint64_t a = (50000 * std::uint64_t(c) + 39) / 40;
        const std::uint64_t b = (50000 * std::uint64_t(c + 1) + 39) / 40;
        // Both edges are rounded up to entries of 1024 scans: column 1 runs from 1250 to 2500 and
        // so holds the single entry 2048..3071.
        const Totals t = bruteForce(w, 1, (a + 1023) / 1024 * 1024, (b + 1023) / 1024 * 1024);
        ASSERT_EQ(columns.perChannel[1][std::size_t(c)].count, t.count) << c;
        if (t.count > 0) {
            EXPECT_EQ(columns.perChannel[1][std::size_t(c)].min, float(t.min)) << c;
            EXPECT_EQ(columns.perChannel[1][std::size_t(c)].max, float(t.max)) << c;
        }
    }
    // Edges inside blocks, so that the statistics too have to join stored entries, rebuilt ones
    // and single scans.
    const auto stats = view.spanStatistics(123, 49999);
    const Totals t = bruteForce(w, 0, 123, 49999);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].count, t.count);
    EXPECT_EQ(stats[0].min, t.min);
    EXPECT_NEAR(stats[0].mean, t.sum / double(t.count), 1e-6);
}

// The program that records may view the recording it makes: the library hands the view the
// writer's file, which it follows; markers wait until the writer has closed it.
TEST(RecordingView, FollowsARecordingThisProcessIsWritingAndSavesOnlyOnceItIsClosed)
{
    recorder_test::TempFolder folder;
    const std::string path = folder.file("here.h5");
    recorder::RecordingWriter writer;
    ASSERT_TRUE(writer.create(path, recorder_test::runStart(2, 100), {}));
    recorder::QueuedRead read;
    read.scans = 100;
    // 100 scans of two channels.
    read.samples.assign(200, 0.5);
    // Writes reads [from, to) of 100 scans each, reusing one buffer and changing only its first
    // scan. The ASSERT inside leaves the lambda, not the test.
    const auto writeReads = [&](std::uint64_t from, std::uint64_t to) {
        for (std::uint64_t i = from; i < to; ++i) {
            read.firstScan = i * 100;
            writer.add(read);
            ASSERT_TRUE(writer.write(true)) << writer.file().error();
        }
    };
    writeReads(0, 10);
    recorder::RecordingView view;
    ASSERT_TRUE(view.open(path)) << view.error();
    EXPECT_TRUE(view.beingWritten());
    EXPECT_EQ(view.recordedScans(), 1000u);
    // Columns of the whole count every scan, before and after the file grew (the entries kept
    // in memory grow with it).
    const auto countedScans = [&](std::uint64_t end) {
        // Eight columns over 1000 or 2000 scans are 125 or 250 scans each, so both calls use
        // level-1 entries. At 1000 scans the last entry holds only 40 of its 64 scans; were it
        // kept unchanged after the file grew, the second count would fall short.
        const recorder::ViewColumns got = view.columns(std::vector<int>{1}, 0, end, 8);
        std::uint64_t n = 0;
        for (const recorder::ViewColumn &c : got.perChannel.at(0))
            n += c.count;
        EXPECT_EQ(got.entryScans, 64u);
        return n;
    };
    EXPECT_EQ(countedScans(1000), 1000u) << view.error();
    writeReads(10, 20);
    // The growth of the file is taken in by refresh(), before the new totals are asked for.
    EXPECT_TRUE(view.refresh()) << view.error();
    EXPECT_EQ(view.recordedScans(), 2000u);
    EXPECT_EQ(countedScans(2000), 2000u) << view.error();
    EXPECT_EQ(view.spanStatistics(0, 2000)[1].count, 2000u);
    view.setMarkers({{5, "here"}});
    // Refused while the writer has the file. The markers must stay in the view, because the later
    // save does not set them again.
    EXPECT_FALSE(view.saveMarkers());
    EXPECT_NE(view.error().find("is being written"), std::string::npos) << view.error();
    writeReads(20, 30); // the writer goes on unharmed
    ASSERT_TRUE(writer.close()) << writer.file().error();
    // After the writer has closed, refresh() brings in its last reads, and the save that was
    // refused before must now succeed.
    EXPECT_TRUE(view.refresh()) << view.error();
    EXPECT_EQ(view.recordedScans(), 3000u);
    ASSERT_TRUE(view.saveMarkers()) << view.error();
    view.close();
    recorder::RecordingView again;
    ASSERT_TRUE(again.open(path)) << again.error();
    ASSERT_EQ(again.markers().size(), 1u);
    EXPECT_EQ(again.markers()[0].note, "here");
    EXPECT_EQ(again.recordedScans(), 3000u);
}

// Reads are taken in pieces: a table of more reads than one piece holds, one scan each.
TEST(RecordingView, ReadsATableOfManyShortReadsInPieces)
{
    recorder_test::TempFolder folder;
    const std::string path = folder.file("short.h5");
    // One scan per read gives a table of 80000 reads, 70000 before the gap and 10000 after it.
    const Written w = writeRecording(path, 1, {{0, 70000}, {70500, 10000}}, 1);
    recorder::RecordingView view;
    ASSERT_TRUE(view.open(path)) << view.error();
    EXPECT_EQ(view.recordedScans(), 80000u);
    EXPECT_EQ(view.endScan(), 80500u);
    // The span starts one scan short of 65536 and ends 100 scans past the gap, so it covers reads
    // deep in the table and on both sides of the gap: 4465 + 100 scans.
    const auto stats = view.spanStatistics(65535, 70600);
    const Totals t = bruteForce(w, 0, 65535, 70600);
    ASSERT_EQ(stats.size(), 1u) << view.error();
    EXPECT_EQ(stats[0].count, t.count);
    EXPECT_EQ(stats[0].max, t.max);
}

// Runs one check of check_recording.py without a shell, so that paths with spaces stay whole;
// "" when it holds.
std::string python(std::vector<std::string> args)
{
    // The interpreter and the script go in front, so args[2] is the name of the check. A caller
    // has to pass at least that name, which the failure text below uses.
    args.insert(args.begin(), {RECORDER_PYTHON, CHECK_RECORDING_PY});
    // posix_spawn wants pointers to writable text. They point into `args`, which must not change
    // from here until the child has been started.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    // waitpid is reached only if a child was started. It also collects the child, so none is left
    // as a zombie.
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child)
        return "could not run " + args[0];
    // A child ended by a signal has not exited in this sense and counts as a failure.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "";
    return "failed: " + args[1] + " " + args[2] + " (status " + std::to_string(status) + ")";
}

TEST(RecordingViewMarkers, AreSavedOnlyOnRequestAndReadBackByH5pyAndTheView)
{
    recorder_test::TempFolder folder;
    const std::string path = folder.file("marked.h5");
    const Written w = writeRecording(path, 2, {{0, 5000}, {6000, 3000}});
    const std::string note(1500, 'x'); // cut to the most a marker holds
    {
        // Sets markers and a last view but never saves, so closing the view must leave the file as
        // it was.
        recorder::RecordingView view;
        ASSERT_TRUE(view.open(path)) << view.error();
        EXPECT_TRUE(view.markers().empty());
        EXPECT_FALSE(view.lastView().has_value());
        // The second note starts with a two-byte UTF-8 letter. The literal is split because the
        // "b" that follows is a hex digit and would be read as part of the escape.
        view.setMarkers({{100, "spike"},
                         {6500, "\xc3\x9c"
                                "berlauf"},
                         {7000, note}});
        view.setLastView({1000, 7000});
    }
    {
        recorder::RecordingView view; // not saved: nothing in the file
        ASSERT_TRUE(view.open(path)) << view.error();
        EXPECT_TRUE(view.markers().empty());
        view.setMarkers({{100, "spike"},
                         {6500, "\xc3\x9c"
                                "berlauf"}});
        view.setLastView({1000, 7000});
        ASSERT_TRUE(view.saveMarkers()) << view.error();
        EXPECT_TRUE(view.isOpen());
        // Saving must leave the view usable: 5000 + 3000 scans are still counted over a span of
        // 9000 with a gap of 1000.
        EXPECT_EQ(view.spanStatistics(0, 9000)[0].count, 8000u);
    }
    recorder::RecordingView view;
    ASSERT_TRUE(view.open(path)) << view.error();
    ASSERT_EQ(view.markers().size(), 2u);
    EXPECT_EQ(view.markers()[1].scan, 6500u);
    EXPECT_EQ(view.markers()[1].note, "\xc3\x9c"
                                      "berlauf");
    ASSERT_TRUE(view.lastView().has_value());
    EXPECT_EQ(view.lastView()->firstScan, 1000u);
    EXPECT_EQ(view.lastView()->endScan, 7000u);
    // Replaces the whole list: the two markers saved before must be gone from the file, with this
    // one in their place.
    view.setMarkers({{1, note}});
    ASSERT_TRUE(view.saveMarkers()) << view.error();
    recorder::RecordingView again;
    ASSERT_TRUE(again.open(path)) << again.error();
    ASSERT_EQ(again.markers().size(), 1u);
    // The note of 1500 bytes comes back cut to the limit, not refused and not stored whole.
    EXPECT_EQ(again.markers()[0].note.size(), recorder::kMaxMarkerNoteBytes);
    // Still a recording for h5py and the CSV export.
    EXPECT_EQ(python({"markers", path, "1", std::string(recorder::kMaxMarkerNoteBytes, 'x')}), "");
    EXPECT_EQ(python({"summary", path}), "");
    const recorder::CsvResult csv = recorder::exportCsv(path, folder.file("all.csv"));
    ASSERT_TRUE(csv.ok) << csv.error;
    // `lines` counts scans without the header, so it equals the 8000 scans written.
    EXPECT_EQ(csv.lines, w.index.size());
}

} // namespace
