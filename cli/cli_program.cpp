/*
 * Parses the arguments into a ParseOutcome and turns it into one exit status. Help, version and
 * usage errors end right after their text is written. Otherwise the first mode asked for takes
 * over with the same Environment: the default plan, a CSV export, a board test, or else a ring
 * run.
 */
#include "cli_program.h"

#include "argument_parser.h"
#include "board_test_session.h"
#include "csv_export.h"
#include "exit_codes.h"
#include "run_session.h"

namespace cli {
namespace {

// The status depends on the write: help that cannot reach stdout ends with 5 (ReportFailed)
// instead of the 0 passed in.
int printed(TextSink &sink, const QString &text, ExitCode code)
{
    return int(sink.write(text.toUtf8()) ? code : ExitCode::ReportFailed);
}

// Writes a recording as CSV; a failure is a report that could not be written.
int exportRecording(const CsvExportRequest &request, Environment &env)
{
    const recorder::CsvResult result =
        recorder::exportCsv(request.recording.toStdString(), request.out.toStdString(),
                            {request.from, request.to, request.interval});
    if (result.ok)
        return int(ExitCode::Passed);
    env.err.write(
        QStringLiteral("ring-etest-cli: %1\n").arg(QString::fromStdString(result.error)).toUtf8());
    return int(ExitCode::ReportFailed);
}

} // namespace

int runProgram(const QStringList &arguments, Environment &env)
{
    const ParseOutcome parsed = parseArguments(arguments);
    switch (parsed.kind) {
    case ParseOutcome::Kind::Help:
        return printed(env.out, parsed.text, ExitCode::Passed);
    case ParseOutcome::Kind::Version:
        return printed(env.out, QStringLiteral("ring-etest-cli %1\n").arg(env.version),
                       ExitCode::Passed);
    case ParseOutcome::Kind::UsageError:
        env.err.write(QStringLiteral("ring-etest-cli: %1\nTry 'ring-etest-cli --help'.\n")
                          .arg(parsed.text)
                          .toUtf8());
        // Stays 1 whether or not the message could be written.
        return int(ExitCode::Usage);
    case ParseOutcome::Kind::Run:
        break;
    }
    // When several modes are given, the order of these tests decides. chooseStopHandling in
    // main.cpp relies on the same order, so change both together.
    if (parsed.options.printDefaultPlan)
        return printDefaultPlan(env);
    if (parsed.options.exportCsv)
        return exportRecording(*parsed.options.exportCsv, env);
    if (parsed.options.boardTest)
        return runBoardTestSession(*parsed.options.boardTest, env);
    return int(RunSession(parsed.options, env).run());
}

} // namespace cli
