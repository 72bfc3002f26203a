/*
 * Runs a plan against the device and gathers one result per step into a record with a verdict. The
 * outputs are set to rest before the first step and again after the last, and the loop in between
 * stops early only when a step is cancelled. Exceptions thrown by a step carry its failure: a
 * fixture error marks that step and lets the next one run, while a cancellation ends the loop.
 */
#include "board_test_run.h"

#include "kind_runs.h"
#include "result_code_text.h"
#include "steps.h"
#include "test_bench.h"

#include <vortaq/port_masks.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>

namespace board_test {
namespace {

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// One failed measurement fails the step; a step that recorded no measurements passes.
Outcome outcomeOf(const StepResult &r)
{
    for (const Measurement &m : r.measurements)
        if (m.outcome == Outcome::Failed)
            return Outcome::Failed;
    return Outcome::Passed;
}

// Runs one step into `result`; false when the test was cancelled in it.
bool runOne(const StepPlan &plan, Bench &bench, StepResult &result)
{
    QElapsedTimer timer;
    timer.start();
    bool carryOn = true;
    try {
        // Measurements go straight into the result, so those taken before an exception stay in it,
        // although the outcome is then Error or NotRun.
        kindRun(plan.kind).run(plan, bench, result);
        result.outcome = outcomeOf(result);
    } catch (const FixtureError &e) {
        result.outcome = Outcome::Error;
        result.fixtureError = QString::fromStdString(e.what());
    } catch (const Cancelled &) {
        result.outcome = Outcome::NotRun;
        result.fixtureError = QStringLiteral("interrupted");
        // Only cancellation stops the plan; after a fixture error the remaining steps still run.
        carryOn = false;
    }
    // Taken after the handlers, so failed and interrupted steps report their duration too.
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    return carryOn;
}

} // namespace

QString restore(const RestState &rest, device::DeviceLibrary &device)
{
    // Failures are collected instead of returned at once, so a failing first output does not keep
    // the second output or port A from being set.
    QStringList failures;
    auto check = [&](device::Result code, const QString &what) {
        if (code != device::kSuccess)
            failures << QStringLiteral("%1 gave %2").arg(what, device::resultCodeText(code));
    };
    check(device.DACDirect(device::TargetDevice, 0, std::uint16_t(rest.dac0)), "DACDirect 0");
    check(device.DACDirect(device::TargetDevice, 1, std::uint16_t(rest.dac1)), "DACDirect 1");
    const std::uint8_t mask = rest.portAOutput ? vortaq::kPortAOutputMask : 0x00;
    const auto levels = std::uint32_t(rest.portALevels);
    check(device.DIO_ConfigureMasked(device::TargetDevice, &mask, nullptr, &levels, 0, 0, 0),
          "DIO_ConfigureMasked");
    return failures.join(QStringLiteral("; "));
}

BoardTestResult runBoardTest(const Plan &plan, const RunInfo &info, device::DeviceLibrary &device,
                             const PerfCounter &counter, Progress &progress,
                             const std::function<bool()> &cancelled)
{
    BoardTestResult out;
    out.planName = plan.name;
    out.planSha256 = QString::fromLatin1(
        QCryptographicHash::hash(info.planText, QCryptographicHash::Sha256).toHex());
    out.serial = info.serial;
    out.programVersion = info.programVersion;
    out.libraryFile = info.libraryFile;
    out.startTime = nowText();
    Bench bench(device, counter, cancelled, progress);
    // Returns before any output is touched, so there is nothing to put back on this path.
    if (bench.findDevices() == 0) {
        out.verdict = Verdict::NoDevice;
        out.verdictReason = QStringLiteral("no device found: GetDevices answered 0");
        out.endTime = nowText();
        return out;
    }
    // From a known state: inputs looped back from the outputs are at rest for the noise step.
    if (const QString failure = restore(plan.rest, device); !failure.isEmpty())
        progress.note(QStringLiteral("setting the outputs to rest failed: ") + failure);
    bool interrupted = false;
    const int count = int(plan.steps.size());
    for (int i = 0; i < count && !interrupted; ++i) {
        const StepPlan &step = plan.steps[std::size_t(i)];
        StepResult result;
        result.name = step.name;
        result.kind = step.kind;
        if (step.enabled) {
            progress.stepStarted(i, count, step, expectedSeconds(step));
            interrupted = !runOne(step, bench, result);
        }
        // Disabled steps are reported and recorded as well, with the outcome a new StepResult
        // starts with, so the results line up with the plan's steps up to an interruption.
        progress.stepEnded(result);
        // The result is moved from here, so stepEnded() has to come first.
        out.steps.push_back(std::move(result));
    }
    const QString restoreFailure = restore(plan.rest, device);
    out.endTime = nowText();
    // An interruption takes precedence over whatever the finished steps would have given.
    out.verdict = interrupted ? Verdict::Interrupted : verdictOf(out.steps);
    if (interrupted)
        out.verdictReason = QStringLiteral("interrupted; outputs put back");
    if (!restoreFailure.isEmpty())
        out.verdictReason += (out.verdictReason.isEmpty() ? "" : "; ") +
                             QStringLiteral("putting the outputs back failed: ") + restoreFailure;
    return out;
}

} // namespace board_test
