// The twin recording where it cannot: onto a disk that fills during the run, and into a folder
// its user may not write. Either way the recording stops with the reason on stderr, the device's
// run goes on and ends normally, and the exit code is 5; a file that was begun is closed so
// that h5py opens it without single-writer mode, holding every scan up to its last flush.
#include "child_process.h"
#include "recording_check.h"
#include "recording_fixture.h"
#include "small_tmpfs.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <regex>
#include <unistd.h>

using namespace recorder_test;
using namespace std::chrono_literals;

namespace {

const std::string kTwin = RING_ETEST_CLI;
// One run of the twin with its calls traced: exit code, stderr, stdout and the trace.
struct TwinRun {
    int exitCode = -1;
    std::string errors, summary, calls;
};

TwinRun runTwin(const TempFolder &folder, std::vector<std::string> argv,
                std::optional<long> fileSizeLimit = {})
{
    const std::string tracePath = folder.file("trace.txt");
    const int trace = open(tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(trace, 0);
    ChildProcess twin({.argv = std::move(argv),
                       .env = {"VORTAQ_TRACE_FD=" + std::to_string(trace)},
                       .stderrFile = folder.file("twin.err"),
                       .fileSizeLimit = fileSizeLimit,
                       .traceFd = trace});
    TwinRun run;
    run.exitCode = twin.wait(60s);
    close(trace);
    run.errors = fileText(folder.file("twin.err"));
    run.summary = twin.remainingOutput();
    run.calls = fileText(tracePath);
    return run;
}

// The scans the summary says the file holds, or "" when it says nothing of them.
std::string recordedScans(const TwinRun &run, const std::string &path)
{
    std::smatch said;
    const std::regex line("Recording: +" + path + ": (\\d+) scans");
    return std::regex_search(run.summary, said, line) ? said[1].str() : "";
}

// The device's run went on after the recording stopped and ended normally: it read for its
// three seconds, and the end answered 0.
void expectTheRunWentOnAndEnded(const TwinRun &run)
{
    EXPECT_NE(run.calls.find("ADC_BulkContinuousEnd device=0xfffffffd -> 0 running=0"),
              std::string::npos)
        << run.calls;
    EXPECT_GE(twinRunSeconds(run.summary), 3.0) << run.summary;
    EXPECT_NE(run.summary.find("report failed (exit 5): Recording stopped: "), std::string::npos)
        << run.summary;
}

TEST(TwinOnAFullDisk, StopsTheRecordingClosesTheFileRunsOnAndExits5)
{
    // Two scan chunks of 256 KiB and the tables: full after about 1.4 s of the 31k preset.
    const SmallTmpfs disk(640 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal();
    const TempFolder folder;
    const std::string path = disk.file("run.h5");
    const TwinRun run = runTwin(folder, {kTwin, "--preset", "31k", "--ramp-channel", "2",
                                         "--record", path, "--seconds", "3"});
    EXPECT_EQ(run.exitCode, 5) << run.errors;
    EXPECT_NE(run.errors.find("ring-etest-cli: Recording stopped: cannot write to " + path +
                              ": No space left on device. The file was closed and holds the "),
              std::string::npos)
        << run.errors;
    expectTheRunWentOnAndEnded(run);

    // What the summary says the file holds, as the message said it.
    const std::string rows = recordedScans(run, path);
    ASSERT_NE(rows, "") << run.summary;
    EXPECT_NE(run.errors.find("holds the " + rows + " scans written up to its last flush."),
              std::string::npos)
        << run.errors;
    EXPECT_GT(std::stoull(rows), 0u);
    EXPECT_EQ(checkRecording(folder, {"closed", path, rows}), "");
}

// A file size limit also forbids the length that a close would give the file: it stays marked
// open for writing, holding exactly its last flush, and the message says how to open it.
TEST(TwinOverAFileSizeLimit, LeavesTheFileUnclosedWithItsLastFlushAndSaysHowToOpenIt)
{
    const TempFolder folder;
    const std::string path = folder.file("limited.h5");
    const TwinRun run = runTwin(
        folder,
        {kTwin, "--preset", "31k", "--ramp-channel", "2", "--record", path, "--seconds", "3"},
        512 * 1024);
    EXPECT_EQ(run.exitCode, 5) << run.errors;
    expectTheRunWentOnAndEnded(run);
    const std::string rows = recordedScans(run, path);
    ASSERT_NE(rows, "") << run.summary;
    EXPECT_NE(run.errors.find("Recording stopped: cannot write to " + path +
                              ": File too large. The file could not be closed: it holds the " +
                              rows + " scans written up to its last flush"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("'h5clear -s " + path + "' (package hdf5-tools)"), std::string::npos)
        << run.errors;
    EXPECT_GT(std::stoull(rows), 0u);
    EXPECT_EQ(checkRecording(folder, {"unclosed", path, rows}), "");
}

TEST(TwinInARefusedFolder, SaysWhyRunsOnAndExits5)
{
    const Unprivileged user = unprivileged();
    if (!user.refusal.empty())
        GTEST_SKIP() << user.refusal;
    const ReachableCopies copies({kTwin, VORTAQ_LIBRARY});
    if (!copies.refusal().empty())
        GTEST_SKIP() << copies.refusal();
    const TempFolder folder;
    const std::string path = refusedFolder(folder.file("")) + "/run.h5";
    std::vector<std::string> argv = user.prefix;
    argv.insert(argv.end(), {copies.path("ring-etest-cli"), "--preset", "31k", "--record", path,
                             "--seconds", "3"});
    const TwinRun run = runTwin(folder, argv);
    EXPECT_EQ(run.exitCode, 5) << run.errors;
    EXPECT_NE(run.errors.find("ring-etest-cli: Recording stopped: cannot create " + path +
                              ": Permission denied\n"),
              std::string::npos)
        << run.errors;
    expectTheRunWentOnAndEnded(run);
    EXPECT_NE(run.summary.find("Recording: "), std::string::npos) << run.summary;
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
