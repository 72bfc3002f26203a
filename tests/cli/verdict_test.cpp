// Which exit status wins when several limits fail.
#include "qt_printers.h"
#include "verdict.h"

#include <gtest/gtest.h>

namespace {

using cli::ExitCode;

// Feeds made-up run outcomes to cli::judge and checks the exit code and the reasons it gives. Each
// row of the table starts from a successful run and sets only the fields that matter to it. The
// code shows the failure that ranks first: lost scans, then failed reads, pace, the report and
// last an interruption. The number of reasons shows that the lower-ranking failures are still
// listed. Two separate tests cover the wording for dropped reads and the default for late reads.
struct Case {
    const char *name;
    cli::RunOutcome outcome;
    ExitCode code;
    int reasons;
};

class Precedence : public ::testing::TestWithParam<Case> {};

// An outcome left at its defaults counts as a run that never started, as the NotStarted row shows,
// so the other rows need this flag.
cli::RunOutcome started()
{
    cli::RunOutcome o;
    o.started = true;
    return o;
}

// Takes a plain function pointer, so the lambdas in the table must not capture anything.
cli::RunOutcome with(void (*change)(cli::RunOutcome &))
{
    cli::RunOutcome o = started();
    change(o);
    return o;
}

TEST_P(Precedence, FirstFailureInTheDocumentedOrderWins)
{
    cli::Options options;
    // All rows share these options: one time-out is allowed and the second fails, and late reads
    // count as a failure.
    options.maxTimeouts = 1;
    options.requireCaughtUp = true;
    const cli::Verdict v = cli::judge(GetParam().outcome, options);
    EXPECT_EQ(v.code, GetParam().code);
    // The reasons are joined into the message so that a wrong count shows which ones were given.
    EXPECT_EQ(v.reasons.size(), GetParam().reasons) << v.reasons.join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Precedence,
    ::testing::Values(Case{"Passed", started(), ExitCode::Passed, 0},
                      Case{"NotStarted", cli::RunOutcome{}, ExitCode::NoRun, 1},
                      Case{"LostBeatsAllElse", with([](cli::RunOutcome &o) {
                               // Five failures at once give five reasons, while the code comes
                               // from the lost scans alone.
                               o.lost = 1;
                               o.timeouts = 5;
                               o.lateReads = 2;
                               o.reportFailed = true;
                               o.interrupted = true;
                           }),
                           ExitCode::ScansLost, 5},
                      Case{"ReadsBeatPace", with([](cli::RunOutcome &o) {
                               // Two time-outs exceed the limit of 1; the TimeoutsAtTheLimitPass
                               // row holds the other side of that limit.
                               o.timeouts = 2;
                               o.lateReads = 1;
                           }),
                           ExitCode::ReadsFailed, 2},
                      Case{"FailedReadsWithoutTimeouts",
                           with([](cli::RunOutcome &o) { o.failedReads = 1; }),
                           ExitCode::ReadsFailed, 1},
                      Case{"TimeoutsAtTheLimitPass",
                           with([](cli::RunOutcome &o) { o.timeouts = 1; }), ExitCode::Passed, 0},
                      Case{"PaceBeatsReport", with([](cli::RunOutcome &o) {
                               // A late read outranks the failed report only because the shared
                               // options require the run to be caught up.
                               o.lateReads = 1;
                               o.reportFailed = true;
                           }),
                           ExitCode::NotCaughtUp, 2},
                      Case{"ReportBeatsInterruption", with([](cli::RunOutcome &o) {
                               o.reportFailed = true;
                               o.interrupted = true;
                           }),
                           ExitCode::ReportFailed, 2},
                      Case{"Interrupted", with([](cli::RunOutcome &o) { o.interrupted = true; }),
                           ExitCode::Interrupted, 1},
                      Case{"FailedRecordingIsAFailedReport", with([](cli::RunOutcome &o) {
                               // The error text alone makes the report fail; reportFailed stays
                               // unset.
                               o.recordingError = QStringLiteral("Recording stopped: disk full");
                               o.interrupted = true;
                           }),
                           ExitCode::ReportFailed, 2},
                      Case{"DroppedReadsAreAFailedReport", with([](cli::RunOutcome &o) {
                               // The reads and their scans describe one loss and share one reason,
                               // so the count is 1 and not 2.
                               o.recordingDroppedReads = 1;
                               o.recordingDroppedScans = 6144;
                           }),
                           ExitCode::ReportFailed, 1},
                      Case{"LostScansBeatDroppedReads", with([](cli::RunOutcome &o) {
                               // Scans lost by the run and scans dropped from the recording are
                               // separate losses: each has its own reason, and the first sets the
                               // code.
                               o.lost = 1;
                               o.recordingDroppedReads = 2;
                               o.recordingDroppedScans = 12288;
                           }),
                           ExitCode::ScansLost, 2},
                      Case{"DroppedReadsBeatInterruption", with([](cli::RunOutcome &o) {
                               // Drops rank with the report, so they hide the interruption's code
                               // but not its reason.
                               o.recordingDroppedReads = 2;
                               o.recordingDroppedScans = 12288;
                               o.interrupted = true;
                           }),
                           ExitCode::ReportFailed, 2},
                      Case{"DropsBeforeTheRecordingStoppedAreNamedToo",
                           with([](cli::RunOutcome &o) {
                               // An error and earlier drops lead to the same code, yet each keeps
                               // its own reason, so the drops are not hidden by the stop.
                               o.recordingError = QStringLiteral("Recording stopped: disk full");
                               o.recordingDroppedReads = 2;
                               o.recordingDroppedScans = 12288;
                           }),
                           ExitCode::ReportFailed, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Verdict, DroppedReadsNameTheReadsTheScansTheFileAndItsGapTable)
{
    cli::Options options;
    options.recordFile = QStringLiteral("/data/run.h5");
    cli::RunOutcome o = started();
    o.recordingDroppedReads = 3;
    // Three reads of 6144 scans each.
    o.recordingDroppedScans = 18432;
    // The options set no limit for drops: any dropped read fails the report.
    const cli::Verdict v = cli::judge(o, options);
    EXPECT_EQ(v.code, ExitCode::ReportFailed);
    EXPECT_EQ(v.reasons,
              QStringList{"the recording /data/run.h5 is incomplete: 3 reads (18432 scans) were "
                          "dropped because the writer fell behind; the file's /gaps table lists "
                          "them as recording_drop"});
}

TEST(Verdict, LateReadsCountOnlyWhenCaughtUpIsRequired)
{
    cli::RunOutcome o = started();
    o.lateReads = 3;
    // With default options the three late reads pass; the table's rows, which require a caught-up
    // run, fail on a single one.
    EXPECT_EQ(cli::judge(o, cli::Options{}).code, ExitCode::Passed);
}

} // namespace
