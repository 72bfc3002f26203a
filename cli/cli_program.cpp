/*
 * Turns a command line into the work of one mode and an exit status. runProgram parses the
 * arguments, lets answerWithoutDevice settle the help, the version and usage errors, then tests
 * the modes in a fixed order and returns from the first one asked for. The run and the board test
 * come last and go through runOnDevice, either on the environment's own device or on a copy of the
 * environment whose device is bound to the chosen index.
 */
#include "cli_program.h"

#include "board_test_session.h"
#include "csv_export.h"
#include "device_listing.h"
#include "exit_codes.h"
#include "line_report_session.h"
#include "progress_line.h"
#include "recording_summary.h"
#include "run_session.h"
#include "selected_device.h"
#include "sync_session.h"

#include <functional>

namespace cli {
namespace {

// The given code holds only if the text got out: when the write fails, the status becomes
// ReportFailed.
int printed(TextSink &sink, const QString &text, ExitCode code)
{
    return int(sink.write(text.toUtf8()) ? code : ExitCode::ReportFailed);
}

// The export's progress line on a terminal, rewritten in place, ended by a newline.
class ExportProgress {
public:
    explicit ExportProgress(TextSink *terminal) : terminal_(terminal) {}
    ExportProgress(const ExportProgress &) = delete;
    ExportProgress &operator=(const ExportProgress &) = delete;
    ~ExportProgress()
    {
        // shown_ turns true at the first progress call, so an export that never reported progress
        // adds no stray newline.
        if (shown_) // the last line stays, as the run's does
            terminal_->write("\n");
    }

    std::function<void(const recorder::CsvProgress &)> callback()
    {
        // Without a terminal this is an empty std::function, which must be tested before it is
        // called.
        if (!terminal_)
            return {};
        // The lambda keeps `this`, so the object must stay in place and outlive the export; that
        // is why copying is deleted and why exportRecording declares it before the options.
        return [this](const recorder::CsvProgress &p) {
            shown_ = true;
            // The carriage return goes back to the start of the line, and the closing escape
            // clears to its end, so a shorter text leaves no tail of a longer one.
            terminal_->write(
                (QLatin1Char('\r') + exportProgressText(p) + QStringLiteral("\033[K")).toUtf8());
        };
    }

private:
    TextSink *terminal_;
    bool shown_ = false;
};

// Writes a recording as CSV, to standard output for "-"; a failure is a report that could not
// be written, said in one line.
int exportRecording(const CsvExportRequest &request, Environment &env)
{
    ExportProgress progress(env.progress);
    const recorder::CsvOptions options{request.from, request.to, request.interval,
                                       progress.callback()};
    const std::string recording = request.recording.toStdString();
    const recorder::CsvResult result =
        request.out == QLatin1String("-")
            ? recorder::exportCsv(recording, env.outStream, "standard output", options)
            : recorder::exportCsv(recording, request.out.toStdString(), options);
    if (result.ok)
        return int(ExitCode::Passed);
    env.err.write(
        QStringLiteral("ring-etest-cli: %1\n").arg(QString::fromStdString(result.error)).toUtf8());
    return int(ExitCode::ReportFailed);
}

// The modes that use the device the window uses: the run and the board test.
int runOnDevice(const Options &o, Environment &env)
{
    if (o.boardTest)
        return runBoardTestSession(*o.boardTest, o.json,
                                   o.resultsDb.isEmpty() ? env.defaultResultsDb : o.resultsDb, env);
    return int(RunSession(o, env).run());
}

} // namespace

std::optional<int> answerWithoutDevice(const ParseOutcome &parsed, TextSink &out, TextSink &err,
                                       const QString &version)
{
    switch (parsed.kind) {
    case ParseOutcome::Kind::Help:
        return printed(out, parsed.text, ExitCode::Passed);
    case ParseOutcome::Kind::Version:
        return printed(out, QStringLiteral("ring-etest-cli %1\n").arg(version), ExitCode::Passed);
    case ParseOutcome::Kind::UsageError:
        err.write(QStringLiteral("ring-etest-cli: %1\nTry 'ring-etest-cli --help'.\n")
                      .arg(parsed.text)
                      .toUtf8());
        return int(ExitCode::Usage);
    // Run stands here for every mode, exports and listings included; the empty answer tells the
    // caller to go on.
    case ParseOutcome::Kind::Run:
        break;
    }
    return std::nullopt;
}

int runProgram(const QStringList &arguments, Environment &env)
{
    const ParseOutcome parsed = parseArguments(arguments);
    // The test is for the presence of an answer, not its value: the help's status 0 returns here
    // too.
    if (const auto answered = answerWithoutDevice(parsed, env.out, env.err, env.version))
        return *answered;
    const Options &o = parsed.options;
    // chooseStopHandling in main.cpp tests these same modes to decide how a signal ends the
    // program, so a mode added here needs its place there.
    if (o.printDefaultPlan)
        return printDefaultPlan(env);
    if (o.exportCsv)
        return exportRecording(*o.exportCsv, env);
    if (!o.summaryFile.isEmpty())
        return describeRecording(o.summaryFile, o.json, env);
    if (o.listDevices)
        return listDevices(env);
    if (o.lineReport)
        return runLineReport(*o.lineReport, o.json, env);
    if (o.syncResults)
        return runSyncResults(*o.syncResults,
                              o.resultsDb.isEmpty() ? env.defaultResultsDb : o.resultsDb, env);
    if (!o.deviceIndex)
        return runOnDevice(o, env);
    if (const auto refused = refuseMissingDevice(*o.deviceIndex, env))
        return *refused;
    // Must outlive onIndex, which holds only a reference to it.
    SelectedDevice selected(env.device, *o.deviceIndex);
    // Filled by position, so the order must follow the fields of Environment. A field added at its
    // end but not here would silently fall back to its default under --device.
    Environment onIndex{selected,      env.counter,     env.out,
                        env.err,       env.progress,    env.stopRequested,
                        env.version,   env.libraryFile, env.beforeEachRecordedWrite,
                        env.outStream, env.boardNames,  env.defaultResultsDb};
    return runOnDevice(o, onIndex);
}

} // namespace cli
