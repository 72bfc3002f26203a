/*
 * Carries one run from its options to an exit status. The steps note what happened in two places:
 * report_, which the summary prints, and outcome_, which judge() turns into the verdict. A missing
 * device or a refused start skips the reading, but finish() comes after either, so such a run
 * still prints a summary. Report output goes to env_.out, messages to env_.err and the live line
 * to env_.progress, so they do not mix.
 */
#include "run_session.h"

#include "health_json.h"
#include "result_code_text.h"
#include "summary_table.h"

#include <cmath>

namespace cli {
namespace {

// Least run time between two redraws of the progress line, which holds it to about ten a second
// however short the reads are.
constexpr double kProgressSeconds = 0.1;

} // namespace

// run_ is built on device_, so the header must keep device_ declared before it. The options are
// copied, but the environment is held by reference and must outlive the session.
RunSession::RunSession(const Options &options, Environment &environment)
    : options_(options), env_(environment), device_(environment.device),
      run_(device_, environment.counter)
{
    run_.setRampChannel(options_.rampChannel);
    // The listeners are added here, before run() can start the ring, so that they are in place for
    // its first read.
    run_.addListener(tally_);
    if (!options_.recordFile.isEmpty()) {
        recorder_.emplace(recorder::RecorderOptions{
            .path = options_.recordFile.toStdString(),
            .info = {env_.libraryFile.toStdString(), env_.version.toStdString()},
            .beforeEachWrite = env_.beforeEachRecordedWrite});
        run_.addListener(*recorder_);
    }
    report_.options = options_;
    report_.version = env_.version;
    report_.libraryFile = env_.libraryFile;
}

ExitCode RunSession::run()
{
    if (findDevice()) {
        setDacs();
        if (startRing())
            readUntilDone();
    }
    return finish();
}

bool RunSession::findDevice()
{
    run_.closeAndFindDevices();
    report_.deviceMask = device_.mask();
    // An absent mask and a mask of 0 are treated alike, as no device. The mask is asked for only
    // after the search above, which goes through device_.
    if (device_.mask().value_or(0) != 0)
        return true;
    message(QStringLiteral("no device found: GetDevices answered 0"));
    return false;
}

// Channels without a value are not touched. A DAC that cannot be set is only a warning: the run
// goes on and outcome_ is left as it is.
void RunSession::setDacs()
{
    for (std::uint32_t channel = 0; channel < options_.dac.size(); ++channel) {
        if (!options_.dac[channel])
            continue;
        const device::Result code =
            env_.device.DACDirect(device::TargetDevice, channel, *options_.dac[channel]);
        if (code != device::kSuccess)
            message(QStringLiteral("warning: setting DAC %1 failed with code %2")
                        .arg(channel)
                        .arg(device::resultCodeText(code)));
    }
}

bool RunSession::startRing()
{
    const device::Result code = run_.startRing(options_.settings);
    // Stored before it is judged, so the summary can show the code of a refused start.
    // report_.start is filled only on success, and its absence tells the summary to leave out the
    // run's figures.
    report_.startCode = code;
    if (acquisition::AcquisitionRun::isStarted(code)) {
        outcome_.started = true;
        report_.start = run_.runStart();
        return true;
    }
    message(QStringLiteral("the ring start failed with code %1").arg(device::resultCodeText(code)));
    return false;
}

void RunSession::readUntilDone()
{
    while (!done())
        afterRead(run_.read());
    // The time is taken before the ring is ended, so the duration does not include the ending. The
    // recorder is waited for after end(), once the reading is over.
    report_.seconds = run_.secondsSinceStart();
    report_.endCode = run_.end();
    finishRecording();
    if (*report_.endCode != device::kSuccess)
        message(QStringLiteral("the ring end failed with code %1")
                    .arg(device::resultCodeText(*report_.endCode)));
    if (env_.progress) {
        showProgress(report_.seconds); // the line as the run ended
        env_.progress->write("\n");
    }
}

// Checked before every read; a read takes at most its 0.4 s bound, so a stop is seen soon.
bool RunSession::done()
{
    // Tested first, so a stop is noted as an interruption even when the goal is reached at the
    // same moment.
    if (env_.stopRequested()) {
        outcome_.interrupted = true;
        return true;
    }
    if (outcome_.reportFailed)
        return true;
    // With a number of reads asked for, the time is not looked at.
    if (options_.reads)
        return run_.health().reads >= *options_.reads;
    return run_.secondsSinceStart() >= options_.secondsToRun();
}

void RunSession::afterRead(const acquisition::ReadEvent &read)
{
    checkRecording();
    if (options_.json && read.seconds >= nextJsonSeconds_) {
        report(jsonLine(healthObject(run_.health(), read.seconds)));
        // The next line is due at the next whole second: a read at 3.4 s sets 4, and one at 5.2 s
        // sets 6. Seconds passed over during a long read are not made up for.
        nextJsonSeconds_ = std::floor(read.seconds) + 1;
    }
    if (env_.progress && read.seconds >= nextProgressSeconds_) {
        showProgress(read.seconds);
        // Counted from this read and not from a fixed grid: a redraw at 2.37 s allows the next
        // from 2.47 s.
        nextProgressSeconds_ = read.seconds + kProgressSeconds;
    }
}

void RunSession::showProgress(double seconds)
{
    ProgressGoal goal;
    if (options_.reads)
        goal.reads = options_.reads;
    else
        goal.seconds = options_.secondsToRun();
    const QString line = progressText(run_.health(), seconds, goal);
    // Back to the line's start, the new text, then clear what a longer text left.
    env_.progress->write(("\r" + line + "\x1b[K").toUtf8());
}

ExitCode RunSession::finish()
{
    report_.health = run_.health();
    // Losses and failed reads come from the tally, which counts them by the verdict's rules; the
    // other counts come from the run's health.
    outcome_.lost = tally_.lost();
    outcome_.timeouts = report_.health.timeouts;
    outcome_.failedReads = tally_.failedReads();
    outcome_.lateReads = report_.health.readsOffPace;
    report_.verdict = judge(outcome_, options_);
    if (options_.json)
        report(jsonLine(summaryObject(report_)));
    else
        report(summaryTable(report_).toUtf8());
    // The summary could not be written: say so in the verdict that the exit status carries.
    if (outcome_.reportFailed)
        report_.verdict = judge(outcome_, options_);
    return report_.verdict.code;
}

void RunSession::report(const QByteArray &bytes)
{
    // After one failed write nothing more is written to stdout, so the message appears once.
    // done() sees the flag and ends the reading.
    if (!outcome_.reportFailed && !env_.out.write(bytes)) {
        outcome_.reportFailed = true;
        message(QStringLiteral("the report could not be written to stdout"));
    }
}

// A failed recording is said at once; the run goes on and the verdict fails at the end.
void RunSession::checkRecording()
{
    if (!recorder_ || recordingReported_)
        return;
    const recorder::RecorderStatus status = recorder_->status();
    if (status.state != recorder::RecorderStatus::State::Failed)
        return;
    // Set before the message, so that the checks after later reads do not repeat it.
    recordingReported_ = true;
    outcome_.recordingError = QString::fromStdString(status.error);
    message(outcome_.recordingError);
}

void RunSession::finishRecording()
{
    if (!recorder_)
        return;
    // The status is final only after this wait. The second check catches a failure in writes made
    // after the last read was looked at.
    recorder_->waitFinished();
    checkRecording();
    report_.recording = recorder_->status();
    outcome_.recordingDroppedReads = report_.recording->droppedReads;
    outcome_.recordingDroppedScans = report_.recording->droppedScans;
}

void RunSession::message(const QString &text)
{
    env_.err.write(QStringLiteral("ring-etest-cli: %1\n").arg(text).toUtf8());
}

} // namespace cli
