#include "cli_program.h"

#include "board_test_session.h"
#include "csv_export.h"
#include "exit_codes.h"
#include "run_session.h"

namespace cli {
namespace {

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
    case ParseOutcome::Kind::Run:
        break;
    }
    return std::nullopt;
}

int runProgram(const QStringList &arguments, Environment &env)
{
    const ParseOutcome parsed = parseArguments(arguments);
    if (const auto answered = answerWithoutDevice(parsed, env.out, env.err, env.version))
        return *answered;
    const Options &o = parsed.options;
    if (o.printDefaultPlan)
        return printDefaultPlan(env);
    if (o.exportCsv)
        return exportRecording(*o.exportCsv, env);
    if (o.boardTest)
        return runBoardTestSession(*o.boardTest, o.json, env);
    return int(RunSession(o, env).run());
}

} // namespace cli
