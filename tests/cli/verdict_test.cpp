// Which exit status wins when several limits fail.
#include "verdict.h"

#include <gtest/gtest.h>

namespace {

using cli::ExitCode;

// Checks which exit code a finished run gets when one or more limits are broken. Table rows pair a
// run outcome, mostly a started one with a few fields changed by a lambda, with the expected code
// and number of reasons, and one parameterized test judges them under the same options. Lost scans
// come first, then failed reads, pace, the report and last an interruption.
struct Case {
    const char *name;
    cli::RunOutcome outcome;
    ExitCode code;
    // The code names the winning failure alone, but the reasons count the losing ones too: the row
    // with five broken limits expects five.
    int reasons;
};

class Precedence : public ::testing::TestWithParam<Case> {};

cli::RunOutcome started()
{
    cli::RunOutcome o;
    // A default outcome counts as not started and is judged NoRun, which would hide the failure a
    // row is about.
    o.started = true;
    return o;
}

// Lambdas without captures convert to this plain function pointer. The change is made to a fresh
// outcome, so rows share no state.
cli::RunOutcome with(void (*change)(cli::RunOutcome &))
{
    cli::RunOutcome o = started();
    change(o);
    return o;
}

TEST_P(Precedence, FirstFailureInTheDocumentedOrderWins)
{
    cli::Options options;
    // One time-out is allowed, so the table can test both sides of the limit: 1 passes, 2 fails.
    options.maxTimeouts = 1;
    // Without this, late reads would not count and the pace rows would not give NotCaughtUp.
    options.requireCaughtUp = true;
    const cli::Verdict v = cli::judge(GetParam().outcome, options);
    EXPECT_EQ(v.code, GetParam().code);
    EXPECT_EQ(v.reasons.size(), GetParam().reasons) << v.reasons.join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Precedence,
    ::testing::Values(Case{"Passed", started(), ExitCode::Passed, 0},
                      Case{"NotStarted", cli::RunOutcome{}, ExitCode::NoRun, 1},
                      Case{"LostBeatsAllElse", with([](cli::RunOutcome &o) {
                               o.lost = 1;
                               o.timeouts = 5;
                               o.lateReads = 2;
                               o.reportFailed = true;
                               o.interrupted = true;
                           }),
                           ExitCode::ScansLost, 5},
                      Case{"ReadsBeatPace", with([](cli::RunOutcome &o) {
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
                           ExitCode::Interrupted, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Verdict, LateReadsCountOnlyWhenCaughtUpIsRequired)
{
    cli::RunOutcome o = started();
    o.lateReads = 3;
    // Default options do not ask for a caught-up run, so late reads that fail in the table pass
    // here.
    EXPECT_EQ(cli::judge(o, cli::Options{}).code, ExitCode::Passed);
}

} // namespace
