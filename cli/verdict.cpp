/*
 * Turns a run's outcome and the limits in the options into one exit code and a list of reasons.
 * Each check files its messages in a map under an exit code, and judge() then walks
 * kExitCodePrecedence, so that list, not the order of the checks, picks the code and sorts the
 * reasons. A map left empty means the run passed.
 */
#include "verdict.h"

#include "dropped_reads.h"

#include <algorithm>
#include <map>

namespace cli {
namespace {

using Failures = std::map<ExitCode, QStringList>;

void judgeReads(const RunOutcome &o, const Options &opt, Failures &f)
{
    // Without maxTimeouts any number of time-outs passes. The limit itself is still allowed: with
    // 3 set, 3 time-outs pass and 4 fail.
    if (opt.maxTimeouts && o.timeouts > *opt.maxTimeouts)
        f[ExitCode::ReadsFailed] << QStringLiteral("%1 time-outs, more than the %2 allowed")
                                        .arg(o.timeouts)
                                        .arg(*opt.maxTimeouts);
    // No option allows for these, so a single one fails the run.
    if (o.failedReads > 0)
        f[ExitCode::ReadsFailed]
            << QStringLiteral("%1 reads failed with another code").arg(o.failedReads);
    if (opt.requireCaughtUp && o.lateReads > 0)
        f[ExitCode::NotCaughtUp]
            << QStringLiteral("%1 reads after the first two not caught up").arg(o.lateReads);
}

// A recording that stopped, or that misses reads its writer dropped, is a failed report.
void judgeRecording(const RunOutcome &o, const Options &opt, Failures &f)
{
    // An error and dropped reads may both apply; each then adds its own reason under the same
    // code.
    if (!o.recordingError.isEmpty())
        f[ExitCode::ReportFailed] << o.recordingError;
    if (o.recordingDroppedReads > 0)
        f[ExitCode::ReportFailed] << QStringLiteral("the recording %1 is incomplete: %2")
                                         .arg(opt.recordFile,
                                              QString::fromStdString(recorder::droppedReadsText(
                                                  o.recordingDroppedReads,
                                                  o.recordingDroppedScans)));
}

Failures failures(const RunOutcome &o, const Options &opt)
{
    Failures f;
    if (!o.started)
        f[ExitCode::NoRun] << QStringLiteral("the run did not start");
    if (o.lost > opt.maxLost)
        f[ExitCode::ScansLost] << QStringLiteral("%1 scans lost, more than the %2 allowed")
                                      .arg(o.lost)
                                      .arg(opt.maxLost);
    judgeReads(o, opt, f);
    // Filed before the recording's messages, so it comes first among the reasons under
    // ReportFailed.
    if (o.reportFailed)
        f[ExitCode::ReportFailed] << QStringLiteral("the report could not be written");
    judgeRecording(o, opt, f);
    if (o.interrupted)
        f[ExitCode::Interrupted] << QStringLiteral("stopped by a signal");
    return f;
}

} // namespace

Verdict judge(const RunOutcome &outcome, const Options &options)
{
    const Failures f = failures(outcome, options);
    Verdict v;
    // A code absent from kExitCodePrecedence would be skipped here along with its reasons, so a
    // new code that a check files must be added there too.
    for (ExitCode code : kExitCodePrecedence) {
        const auto it = f.find(code);
        if (it == f.end())
            continue;
        // Only the first code found is kept; later ones add their reasons and leave the code
        // alone.
        if (v.code == ExitCode::Passed)
            v.code = code;
        v.reasons << it->second;
    }
    return v;
}

QString verdictName(ExitCode code)
{
    switch (code) {
    case ExitCode::Passed:
        return QStringLiteral("passed");
    case ExitCode::Usage:
        return QStringLiteral("usage error");
    case ExitCode::NoRun:
        return QStringLiteral("no run");
    case ExitCode::ReadsFailed:
        return QStringLiteral("reads failed");
    case ExitCode::ScansLost:
        return QStringLiteral("scans lost");
    case ExitCode::ReportFailed:
        return QStringLiteral("report failed");
    case ExitCode::NotCaughtUp:
        return QStringLiteral("not caught up");
    case ExitCode::LimitFailed:
        return QStringLiteral("limit failed");
    case ExitCode::FixtureError:
        return QStringLiteral("fixture error");
    case ExitCode::NotSent:
        return QStringLiteral("not sent");
    case ExitCode::Interrupted:
        return QStringLiteral("interrupted");
    }
    // Reached only by a value outside the cases above; with no default label, a compiler can warn
    // when a new enumerator is left out.
    return QStringLiteral("unknown");
}

} // namespace cli
