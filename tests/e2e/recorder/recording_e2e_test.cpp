// The recorder in a real run: the command-line twin with the real stand-in library, its files
// read back by Python's h5py.
#include "child_process.h"
#include "recording_check.h"
#include "recording_fixture.h"
#include "recording_reader.h"
#include "recording_view.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace recorder_test;
using namespace std::chrono_literals;

namespace {

const std::string kTwin = RING_ETEST_CLI;
// The twin runs once for the whole suite. The tests take run.h5 as input and name separate files
// for their own output, so they do not depend on their order.
class RecordingEndToEnd : public ::testing::Test {
protected:
    // One three-second recording of the 31k preset, shared by the checks.
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<TempFolder>();
        ChildProcess driver({.argv = {kTwin, "--preset", "31k", "--ramp-channel", "2", "--record",
                                      recording(), "--seconds", "3"},
                             .stderrFile = folder_->file("driver.err")});
        // The exit code is stored here and asserted in SetUp(), so that after a failed recording
        // each test stops before its body and shows the twin's stderr.
        driverExit_ = driver.wait(30s);
    }
    // Dropped when the suite ends instead of being left to the destruction of static objects.
    static void TearDownTestSuite() { folder_.reset(); }
    static std::string recording() { return folder_->file("run.h5"); }

    void SetUp() override { ASSERT_EQ(driverExit_, 0) << fileText(folder_->file("driver.err")); }

    static std::unique_ptr<TempFolder> folder_;
    static int driverExit_;
};

std::unique_ptr<TempFolder> RecordingEndToEnd::folder_;
// Starts at -1, so a set-up that never got as far as wait() cannot pass for a successful run.
int RecordingEndToEnd::driverExit_ = -1;

TEST_F(RecordingEndToEnd, TheRampOfChannel2IsContinuousAcrossEveryRead)
{
    EXPECT_EQ(checkRecording(*folder_, {"ramp", recording(), "2.9"}), "");
}

TEST_F(RecordingEndToEnd, TheSummaryHoldsTheMinimumMaximumAndSumsOfItsScans)
{
    EXPECT_EQ(checkRecording(*folder_, {"summary", recording()}), "");
}

TEST_F(RecordingEndToEnd, TheTwinsSummaryOfItCountsEveryScan)
{
    ChildProcess summary({.argv = {kTwin, "--summary", recording(), "--json"},
                          .stderrFile = folder_->file("summary.err")});
    ASSERT_EQ(summary.wait(30s), 0) << fileText(folder_->file("summary.err"));
    const std::string text = summary.remainingOutput();
    recorder::RecordingReader reader;
    // The expected count comes from opening the file directly, not from anything the twin printed.
    ASSERT_TRUE(reader.open(recording())) << reader.error();
    const std::string rows = std::to_string(reader.scanRows());
    // The comma closes the number: without it, an expected 9000 would also be found in 90001.
    EXPECT_NE(text.find("\"recorded_scans\":" + rows + ","), std::string::npos) << text;
    EXPECT_NE(text.find("\"layout_version\":2"), std::string::npos) << text;
}

TEST_F(RecordingEndToEnd, TheCsvExportOfOneSecondHoldsExactlyThoseScans)
{
    const std::string csv = folder_->file("second.csv");
    ChildProcess exporter(
        {.argv = {kTwin, "--export-csv", recording(), csv, "--from", "1", "--to", "2"},
         .stderrFile = folder_->file("export.err")});
    ASSERT_EQ(exporter.wait(30s), 0) << fileText(folder_->file("export.err"));
    // The check gets the same bounds as --from and --to, so the three places must change together.
    EXPECT_EQ(checkRecording(*folder_, {"csv", recording(), csv, "1", "2"}), "");
}

TEST(RecordingCrash, AWriterKilledAfterTwoSecondsLeavesAFileWithTheFirstSecond)
{
    TempFolder folder;
    const std::string path = folder.file("killed.h5");
    // With --json the twin writes a line after each whole second of the run.
    ChildProcess driver({.argv = {kTwin, "--preset", "31k", "--ramp-channel", "2", "--json",
                                  "--record", path, "--seconds", "60"},
                         .stderrFile = folder.file("driver.err")});
    // Waiting for a line of output instead of sleeping ties the check to the progress of the run,
    // however slowly the twin starts.
    ASSERT_TRUE(driver.waitForLines(1, 10s)) << fileText(folder.file("driver.err"));
    // A reader follows the file while it grows.
    EXPECT_EQ(checkRecording(folder, {"grows", path}), "");
    ASSERT_TRUE(driver.waitForLines(2, 10s));
    // SIGKILL cannot be caught, so the writer gets no chance to flush or close; the checks below
    // see only what had reached the file by then.
    driver.kill(SIGKILL);
    // A death by signal is reported the way a shell does it: 128 + 9 = 137.
    ASSERT_EQ(driver.wait(10s), 128 + SIGKILL);
    // The 1.0 goes with the first second in the test's name. The kill came after the second line,
    // which leaves a second of margin for scans not yet in the file.
    EXPECT_EQ(checkRecording(folder, {"ramp", path, "1.0"}), "");
    EXPECT_EQ(checkRecording(folder, {"summary", path}), "");
    // The view reads it whole: every scan counted once, from the summary and the scans.
    recorder::RecordingView view;
    ASSERT_TRUE(view.open(path)) << view.error();
    const auto stats = view.spanStatistics(view.firstScan(), view.endScan());
    // The size has to be asserted first, because stats[2] below would otherwise read past the end
    // of a short or empty result.
    ASSERT_EQ(stats.size(), std::size_t(view.channels())) << view.error();
    EXPECT_EQ(stats[2].count, view.recordedScans());
    // The equality above would also hold for a view with no scans at all; this floor rules that
    // out.
    EXPECT_GT(view.recordedScans(), 30000u);
}

TEST(RecordingFollow, AViewOfARecordingBeingWrittenSeesItGrowAndCannotSaveIntoIt)
{
    TempFolder folder;
    const std::string path = folder.file("live.h5");
    ChildProcess driver(
        {.argv = {kTwin, "--preset", "31k", "--json", "--record", path, "--seconds", "60"},
         .stderrFile = folder.file("driver.err")});
    ASSERT_TRUE(driver.waitForLines(1, 10s)) << fileText(folder.file("driver.err"));
    recorder::RecordingView view;
    ASSERT_TRUE(view.open(path)) << view.error();
    EXPECT_TRUE(view.beingWritten());
    // Taken before the polling starts, so that growth is measured against what open() found.
    const std::uint64_t before = view.recordedScans();
    // refresh() returns true once it has found something new, which depends on when the writer
    // next adds to the file; hence the polling.
    EXPECT_TRUE(waitFor([&] { return view.refresh(); })) << view.error();
    EXPECT_GT(view.recordedScans(), before) << view.error();
    // The new end is drawn and counted.
    const std::vector<int> all{0, 1, 2};
    const recorder::ViewColumns columns = view.columns(all, view.firstScan(), view.endScan(), 100);
    ASSERT_EQ(columns.perChannel.size(), 3u);
    // back() is the column at the end of the span. A zero there would mean that the view's end had
    // moved on without scans to draw.
    EXPECT_GT(columns.perChannel[0].back().count, 0u);
    const auto stats = view.spanStatistics(view.firstScan(), view.endScan());
    ASSERT_EQ(stats.size(), std::size_t(view.channels()));
    // The writer is still running, so the two counts can agree only if the view's end stays where
    // the last refresh() put it.
    EXPECT_EQ(stats[0].count, view.recordedScans());
    view.setMarkers({{view.firstScan(), "start"}});
    // The refusal must leave the view usable: it gives a reason in error() and the recording stays
    // open, as the next two checks require.
    EXPECT_FALSE(view.saveMarkers());
    EXPECT_NE(view.error().find("is being written"), std::string::npos) << view.error();
    EXPECT_TRUE(view.isOpen());
    driver.kill(SIGKILL);
    EXPECT_EQ(driver.wait(10s), 128 + SIGKILL);
    // Killed, the writer left the file marked open: a refresh that finds nothing new still
    // tells it from a closed one.
    view.refresh();
    // The refresh before this one takes in whatever was written between the earlier refresh and
    // the kill. With the writer dead, the second has to find nothing and return false.
    EXPECT_FALSE(view.refresh()) << view.error();
    EXPECT_TRUE(view.isOpen());
    EXPECT_TRUE(view.beingWritten());
}

TEST(RecordingFollow, AViewNoticesThatTheWriterOfAnotherProcessClosedTheFile)
{
    TempFolder folder;
    const std::string path = folder.file("closed.h5");
    ChildProcess driver(
        {.argv = {kTwin, "--preset", "31k", "--json", "--record", path, "--seconds", "3"},
         .stderrFile = folder.file("driver.err")});
    ASSERT_TRUE(driver.waitForLines(1, 10s)) << fileText(folder.file("driver.err"));
    recorder::RecordingView view;
    ASSERT_TRUE(view.open(path)) << view.error();
    EXPECT_TRUE(view.beingWritten());
    // Waiting for exit code 0 first means that the writer has finished with the file before the
    // view is polled for the change.
    ASSERT_EQ(driver.wait(60s), 0) << fileText(folder.file("driver.err"));
    // The result of refresh() is ignored because closing the file need not bring new scans;
    // beingWritten() is the state that has to change.
    EXPECT_TRUE(waitFor([&] {
        view.refresh();
        return !view.beingWritten();
    })) << view.error();
    EXPECT_TRUE(view.error().empty()) << view.error();
    EXPECT_TRUE(view.isOpen());
    // Every scan the writer wrote is in the view, and the markers can be saved now.
    recorder::RecordingReader reader;
    // A second, independent opening of the finished file supplies the count that the view must
    // have reached.
    ASSERT_TRUE(reader.open(path)) << reader.error();
    EXPECT_EQ(view.recordedScans(), reader.scanRows());
    // The reader lets go of the file before saveMarkers() has to write into it.
    reader.close();
    const auto stats = view.spanStatistics(view.firstScan(), view.endScan());
    ASSERT_EQ(stats.size(), std::size_t(view.channels())) << view.error();
    EXPECT_EQ(stats[0].count, view.recordedScans());
    view.setMarkers({{view.firstScan(), "closed"}});
    // The same call is refused in the test above while the writer is at work; here it must succeed
    // because the file was closed.
    EXPECT_TRUE(view.saveMarkers()) << view.error();
}

TEST(RecordingOverrun, TheScansAnOverrunDiscardedAreOneExactGapOfTheFile)
{
    TempFolder folder;
    const std::string path = folder.file("overrun.h5");
    const std::string tracePath = folder.file("trace.txt");
    // The trace goes to a file, not a pipe, so nobody has to read it while the twin runs.
    const int trace = open(tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(trace, 0);
    // The fifth read comes a second late to a ring of 20000 scans.
    ChildProcess driver({.argv = {kTwin, "--preset", "31k", "--ramp-channel", "2", "--record", path,
                                  "--seconds", "3", "--max-lost", "100000"},
                         .env = {"VORTAQ_TRACE_FD=" + std::to_string(trace),
                                 "VORTAQ_TEST_RING_SCANS=20000", "VORTAQ_TEST_STALL=5:1000"},
                         .stderrFile = folder.file("driver.err"),
                         .traceFd = trace});
    // Exit code 0 despite the lost scans depends on --max-lost: the viewer tests provoke an
    // overrun without that option and expect 4.
    ASSERT_EQ(driver.wait(30s), 0) << fileText(folder.file("driver.err"));
    close(trace);
    const std::string calls = fileText(tracePath);
    const std::string key = "-> 111 discarded=";
    const auto at = calls.find(key);
    ASSERT_NE(at, std::string::npos) << calls;
    // Cuts out the text between the key and the end of its line, for the first overrun in the
    // trace. From "-> 111 discarded=100..250" it takes "100..250"; dots is then 3, and the check
    // gets "100" and, from index 5, "250".
    const std::string range = calls.substr(at + key.size(), calls.find('\n', at) - at - key.size());
    const auto dots = range.find("..");
    ASSERT_NE(dots, std::string::npos) << range;
    EXPECT_EQ(
        checkRecording(folder, {"overrun", path, range.substr(0, dots), range.substr(dots + 2)}),
        "");
}

TEST(RecordingLimits, AFileSizeLimitFailsWithExitCode5WhileTheRunGoesOnAndEnds)
{
    TempFolder folder;
    const std::string tracePath = folder.file("trace.txt");
    const int trace = open(tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(trace, 0);
    const ChildProcess::Setup setup{
        .argv = {kTwin, "--preset", "31k", "--record", folder.file("limited.h5"), "--seconds", "2"},
        .env = {"VORTAQ_TRACE_FD=" + std::to_string(trace)},
        .stderrFile = folder.file("driver.err"),
        .fileSizeLimit = 512 * 1024,
        .traceFd = trace};
    ChildProcess driver(setup);
    const int code = driver.wait(30s);
    close(trace);
    const std::string errors = fileText(folder.file("driver.err"));
    // EXPECT instead of ASSERT, so that a wrong exit code still lets the checks on messages and
    // trace run and show what happened.
    EXPECT_EQ(code, 5) << errors;
    // "File too large" is the system's text for EFBIG, the error of a write that would go past the
    // file size limit.
    EXPECT_NE(errors.find("Recording stopped: cannot write to " + folder.file("limited.h5") +
                          ": File too large"),
              std::string::npos)
        << errors;
    const std::string summary = driver.remainingOutput();
    // The failure has to appear in the summary on stdout as well as on stderr, with the same exit
    // code that the process returned.
    EXPECT_NE(summary.find("report failed (exit 5): Recording stopped: cannot write to"),
              std::string::npos)
        << summary;
    const std::string calls = fileText(tracePath);
    // The traced end call shows that the acquisition was ended through the library, not abandoned
    // when the recording failed.
    EXPECT_NE(calls.find("ADC_BulkContinuousEnd device=0xfffffffd -> 0 running=0"),
              std::string::npos)
        << calls;
    // The run read on for its two seconds after the recording had stopped, at about 1.4 s.
    EXPECT_GE(twinRunSeconds(summary), 2.0) << summary;
}

} // namespace
