/*
 * Exports recordings with recorder::exportCsv and checks the resulting text against the samples
 * that RecordingReader gives back from the same recording. The fixture records 900 scans with a
 * loss in the middle and keeps a map from stream scan to stored row, so expected values are looked
 * up by scan number. The tests cover the plain export, a time range, reduction by intervals,
 * refusals, replacement of an older file, links, pipes, open streams and progress reports. One
 * test exports while the recorder is still running and therefore builds its own recorder.
 */
#include "csv_export.h"
#include "recorder.h"
#include "recording_fixture.h"
#include "recording_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace recorder_test;

namespace {

constexpr int kChannels = 3;
// Scans per second: scan 700 belongs at 700 / 31250 = 0.0224 s, and neighbouring scans lie 32 µs
// apart.
constexpr double kRate = 31250;

// Splits at bare commas, with no notion of quoting. A path that cannot be opened gives no lines at
// all, so a check on the line count also catches a missing file.
std::vector<std::vector<std::string>> csvLines(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream cellsOf(line);
        for (std::string cell; std::getline(cellsOf, cell, ',');)
            cells.push_back(cell);
        lines.push_back(cells);
    }
    return lines;
}

// A recording of stream scans 0..599 and 700..999: a loss of 100 scans between.
class CsvExportTest : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so the tests can rely on the
    // recording, the map and the samples being present.
    void SetUp() override
    {
        recorder::RecorderOptions options;
        options.path = recording;
        recorder::Recorder rec(options);
        ASSERT_TRUE(rec.start(runStart(kChannels, 300)));
        ReadFeed feed(rec, kChannels, 300);
        feed.deliver(0, 300);
        feed.deliver(300, 300);
        // Scans 600 to 699 are lost, so the next delivery has to start at 700.
        const acquisition::Gap lost{600, 100, 0.6, acquisition::GapCause::Overrun, true};
        feed.deliver(700, 300, {&lost, 1});
        rec.stop();
        ASSERT_TRUE(file.open(recording)) << file.error();
        // Rows are stored without holes while scan numbers jump at the loss: scan 599 is in row
        // 599, but scan 700 is in row 600.
        for (const auto &read : file.reads())
            for (std::uint64_t s = 0; s < read.scans; ++s)
                rowOfScan[read.firstScan + s] = read.row + s;
        data = file.scans(0, file.scanRows());
    }

    // The samples lie row after row, one float per channel: scan 700 on channel 2 is row 600,
    // index 600 * 3 + 2 = 1802. A lost scan such as 650 is not in the map, and at() throws rather
    // than giving a wrong sample.
    float volts(std::uint64_t scan, int channel) const
    {
        return data[rowOfScan.at(scan) * kChannels + std::size_t(channel)];
    }

    // Has to stay the first member, because the initialisers of both paths below call it.
    TempFolder folder;
    std::string recording = folder.file("run.h5");
    std::string csv = folder.file("out.csv");
    recorder::RecordingReader file;
    std::map<std::uint64_t, std::uint64_t> rowOfScan;
    std::vector<float> data;
};

TEST_F(CsvExportTest, EveryRecordedScanIsOneLineWithItsTimeIndexAndVolts)
{
    const recorder::CsvResult result = recorder::exportCsv(recording, csv);
    ASSERT_TRUE(result.ok) << result.error;
    const auto lines = csvLines(csv);
    ASSERT_EQ(lines.size(), 901u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"seconds", "scan", "ch0", "ch1", "ch2"}));
    EXPECT_EQ(result.lines, 900u);
    std::uint64_t previous = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto &cells = lines[i];
        ASSERT_EQ(cells.size(), 2u + kChannels) << i;
        const std::uint64_t scan = std::stoull(cells[1]);
        // The first line is exempt because it holds scan 0, which is not greater than the starting
        // value of previous.
        EXPECT_TRUE(i == 1 || scan > previous);
        previous = scan;
        // The tolerance is far below the 32 µs between scans, so a time that belongs to a
        // neighbouring scan fails.
        EXPECT_NEAR(std::stod(cells[0]), double(scan) / kRate, 1e-6);
        // Compared without tolerance: the text has to carry enough digits to give back the same
        // float.
        for (int c = 0; c < kChannels; ++c)
            ASSERT_EQ(std::strtof(cells[2 + c].c_str(), nullptr), volts(scan, c)) << scan;
    }
    EXPECT_EQ(std::stoull(lines[600][1]), 599u);
    EXPECT_EQ(std::stoull(lines[601][1]), 700u); // the loss leaves no line
}

TEST_F(CsvExportTest, ATimeRangeKeepsTheScansFromItsStartUpToItsEnd)
{
    recorder::CsvOptions options;
    options.fromSeconds = 0.01; // scan 312.5: the first in range is 313
    options.toSeconds = 0.025;  // scan 781.25: the last in range is 781
    ASSERT_TRUE(recorder::exportCsv(recording, csv, options).ok);
    const auto lines = csvLines(csv);
    // The header, 287 scans before the loss and 82 after it: 370 lines. Neither limit falls
    // exactly on a scan, so this count does not depend on whether a limit itself is included.
    ASSERT_EQ(lines.size(), 1u + (600 - 313) + (782 - 700));
    EXPECT_EQ(std::stoull(lines[1][1]), 313u);
    EXPECT_EQ(std::stoull(lines.back()[1]), 781u);
}

TEST_F(CsvExportTest, AnIntervalReducesItsScansToMinMaxAndMean)
{
    recorder::CsvOptions options;
    options.intervalSeconds = 0.004; // 125 scans
    ASSERT_TRUE(recorder::exportCsv(recording, csv, options).ok);
    const auto lines = csvLines(csv);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 2u + 3u * kChannels);
    EXPECT_EQ(lines[0][2], "ch0_min");
    EXPECT_EQ(lines[0][4], "ch0_mean");
    // Bins of 125 scans: 0..4 hold 0..599 (bin 4 only 500..599), 5 holds 700..749, 6 and 7
    // the rest.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> bins{
        {0, 125},   {125, 250}, {250, 375}, {375, 500},
        {500, 600}, {700, 750}, {750, 875}, {875, 1000}};
    ASSERT_EQ(lines.size(), 1 + bins.size());
    for (std::size_t b = 0; b < bins.size(); ++b) {
        SCOPED_TRACE(b);
        const auto &cells = lines[1 + b];
        const auto [from, to] = bins[b];
        // The time is the start of the interval, not of its first recorded scan: for the bin from
        // 700, the integer division gives 5 and so 0.02 s, although scan 700 was taken at 0.0224
        // s.
        EXPECT_NEAR(std::stod(cells[0]), double(from / 125) * 0.004, 1e-9);
        // In a reduced export the second column counts the recorded scans, so the bin cut short by
        // the loss says 50 and not 125.
        EXPECT_EQ(std::stoull(cells[1]), to - from);
        for (int c = 0; c < kChannels; ++c) {
            // Each bin above begins at a recorded scan, so its first sample can seed both
            // extremes.
            float lo = volts(from, c), hi = lo;
            double sum = 0;
            for (std::uint64_t s = from; s < to; ++s) {
                lo = std::min(lo, volts(s, c));
                hi = std::max(hi, volts(s, c));
                sum += volts(s, c);
            }
            EXPECT_EQ(std::strtof(cells[2 + 3 * c].c_str(), nullptr), lo);
            EXPECT_EQ(std::strtof(cells[3 + 3 * c].c_str(), nullptr), hi);
            // Minimum and maximum are samples and must match exactly; the mean is computed, so its
            // rounding may differ slightly.
            EXPECT_NEAR(std::stod(cells[4 + 3 * c]), sum / double(to - from), 1e-7);
        }
    }
}

// One refused export. An empty interval leaves the option unset, and errorPart need only occur
// somewhere in the message.
struct BadExport {
    const char *name;
    bool missingRecording;
    std::optional<double> interval;
    const char *errorPart;
};

class CsvExportErrors : public CsvExportTest, public ::testing::WithParamInterface<BadExport> {};

TEST_P(CsvExportErrors, FailWithAReason)
{
    recorder::CsvOptions options;
    options.intervalSeconds = GetParam().interval;
    const std::string in = GetParam().missingRecording ? folder.file("none.h5") : recording;
    const recorder::CsvResult result = recorder::exportCsv(in, csv, options);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, CsvExportErrors,
                         ::testing::Values(BadExport{"missing", true, {}, "none.h5"},
                                           BadExport{"zero_interval", false, 0.0, "interval"},
                                           BadExport{"negative_interval", false, -1, "interval"},
                                           // Would count intervals beyond any integer.
                                           BadExport{"interval_of_next_to_nothing", false, 1e-300,
                                                     "interval of 1e-300 s is too short"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CsvExportTest, AnExportReplacesAFileWholeAndLeavesNoPartialFile)
{
    // The temporary stream closes at the end of the statement, so the old text is in the file
    // before the export begins.
    std::ofstream(csv) << "an older export\n";
    ASSERT_TRUE(recorder::exportCsv(recording, csv).ok);
    EXPECT_EQ(csvLines(csv).size(), 901u);
    EXPECT_FALSE(std::filesystem::exists(recorder::partialCsvPath(csv)));
}

TEST_F(CsvExportTest, AFailedExportLeavesTheFileThereWas)
{
    std::ofstream(csv) << "an older export\n";
    EXPECT_FALSE(recorder::exportCsv(folder.file("none.h5"), csv).ok);
    // The old line has no comma and so comes back as a single cell.
    EXPECT_EQ(csvLines(csv), (std::vector<std::vector<std::string>>{{"an older export"}}));
}

TEST_F(CsvExportTest, AnExportThroughALinkReplacesTheFileItNamesAndKeepsTheLink)
{
    const std::string link = folder.file("link.csv");
    std::ofstream(csv) << "an older export\n";
    std::filesystem::create_symlink(csv, link);
    ASSERT_TRUE(recorder::exportCsv(recording, link).ok);
    // Putting a new file in the place of the link would fail here, and would leave the old single
    // line in the file checked next.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(csvLines(csv).size(), 901u);
}

TEST_F(CsvExportTest, AnExportToAPipeIsWrittenAsItGoes)
{
    const std::string pipe = folder.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::vector<std::string>> read;
    // Opening a pipe for writing waits for a reader, so the reading thread has to start before the
    // export.
    std::thread reader([&] { read = csvLines(pipe); });
    const recorder::CsvResult result = recorder::exportCsv(recording, pipe);
    // Joined ahead of the assertions: a failed ASSERT returns at once, and destroying a thread
    // that is still joinable ends the program. The join also makes it valid to look at read.
    reader.join();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read.size(), 901u);
}

// The file stays open for writing while it is read; the writer flushes after every read.
TEST(CsvExportOfARecordingInProgress, ExportsWhatTheWriterHasFlushed)
{
    TempFolder folder;
    recorder::RecorderOptions options;
    options.path = folder.file("run.h5");
    options.flushSeconds = 0;
    recorder::Recorder rec(options);
    ASSERT_TRUE(rec.start(runStart(kChannels, 300)));
    ReadFeed feed(rec, kChannels, 300);
    feed.deliver(0, 300);
    feed.deliver(300, 300);
    recorder::CsvResult result;
    // The first tries may come before both reads are in the file, so the export is repeated until
    // it yields all 600 lines. The result lives outside the lambda so that a failure can show the
    // last error.
    EXPECT_TRUE(waitFor([&] {
        result = recorder::exportCsv(options.path, folder.file("out.csv"));
        return result.ok && result.lines == 600;
    })) << result.error;
    // Stopped only now, since the exports above must run while the recording is in progress.
    rec.stop();
}

} // namespace

namespace {

TEST_F(CsvExportTest, ProgressCountsLinesBytesAndTheSpanAfterEachBlock)
{
    std::vector<recorder::CsvProgress> seen;
    recorder::CsvOptions options;
    options.progress = [&seen](const recorder::CsvProgress &p) { seen.push_back(p); };
    ASSERT_TRUE(recorder::exportCsv(recording, csv, options).ok);
    // Fatal, because the loop below indexes the expected values by the number of calls seen.
    ASSERT_EQ(seen.size(), 3u); // a block a read here
    const std::vector<std::uint64_t> lines{300, 600, 900};
    // Counting lines instead would give 1/3 after the first block; the span gives 300 / 1000.
    const std::vector<double> fractions{0.3, 0.6, 1.0}; // of stream scans 0 to 1000, gap included
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].lines, lines[i]);
        EXPECT_DOUBLE_EQ(seen[i].fraction, fractions[i]);
    }
    EXPECT_EQ(seen.back().bytes, std::filesystem::file_size(csv));
}

TEST_F(CsvExportTest, ToAnOpenStreamWritesWhatAFileGets)
{
    ASSERT_TRUE(recorder::exportCsv(recording, csv).ok);
    const std::string streamed = folder.file("streamed.csv");
    std::FILE *out = std::fopen(streamed.c_str(), "w");
    ASSERT_NE(out, nullptr);
    const recorder::CsvResult result = recorder::exportCsv(recording, out, "the stream");
    // The export leaves the stream open for its caller. It is closed before the file is read back,
    // because fclose writes out what is still buffered.
    std::fclose(out);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.lines, 900u);
    EXPECT_EQ(csvLines(streamed), csvLines(csv));
}

TEST_F(CsvExportTest, AStreamThatFailsNamesItself)
{
    // This device opens normally and refuses the data with "no space left" when it is written, so
    // the export gets past its start before it fails.
    std::FILE *full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const recorder::CsvResult result = recorder::exportCsv(recording, full, "the stream");
    std::fclose(full);
    EXPECT_FALSE(result.ok);
    // A result of 0 from rfind with position 0 means that the message starts with this text.
    EXPECT_EQ(result.error.rfind("cannot write the stream: ", 0), 0u) << result.error;
}

} // namespace
