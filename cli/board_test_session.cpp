/*
 * Carries a board test from the plan's text to the exit status. runBoardTestSession() reads and
 * parses the plan, runs it under TerminalProgress, prints the result, writes the record files and
 * stores the run with the list of those written. A plan that cannot be read or parsed ends it
 * before the run. After the run, a failed output does not stop the ones that follow. The plan's
 * text is kept to the end, because the JSON record holds the plan as well.
 */
#include "board_test_session.h"

#include "board_test_run.h"
#include "board_test_table.h"
#include "default_plan.h"
#include "exit_codes.h"
#include "junit_xml.h"
#include "open_database.h"
#include "plan_file.h"
#include "plan_parser.h"
#include "raw_file.h"
#include "record_json.h"
#include "report_pdf.h"
#include "run_store.h"
#include "verdict_exit.h"

#include <QJsonDocument>
#include <QSaveFile>
#include <QStringList>

#include <array>
#include <functional>
#include <utility>

#include <optional>

namespace cli {
namespace {

using namespace board_test;

// "step 3 of 7, loopback 'output 0 into input 0': 40 %", rewritten in place on a terminal.
class TerminalProgress final : public Progress {
public:
    explicit TerminalProgress(Environment &env) : env_(env) {}

    void stepStarted(int index, int count, const StepPlan &step, double expectedSeconds) override
    {
        // Kept because each rewrite prints the whole line again. The index counts from 0, so index
        // 2 shows as step 3.
        head_ = QStringLiteral("step %1 of %2, %3 '%4' (about %5 s)")
                    .arg(index + 1)
                    .arg(count)
                    .arg(kindName(step.kind), step.name)
                    .arg(expectedSeconds, 0, 'f', 1);
        // Shows the line at once, without waiting for the engine's first report.
        stepProgress(0);
    }
    void stepProgress(double fraction) override
    {
        // Cut to a whole percent and written only when that changes: 0.404 and 0.409 both give 40,
        // so the second writes nothing.
        const int percent = int(fraction * 100);
        if (!env_.progress || percent == shown_)
            return;
        shown_ = percent;
        // "\r" goes back to the start of the line and "\033[K" erases it, so a shorter text leaves
        // no tail of a longer one.
        env_.progress->write(QStringLiteral("\r\033[K%1: %2 %").arg(head_).arg(percent).toUtf8());
    }
    void note(const QString &line) override
    {
        // The note would otherwise run on from the progress text. shown_ is kept, so the progress
        // line comes back at the next change of percent.
        clearLine();
        env_.err.write((QStringLiteral("ring-etest-cli: ") + line + QLatin1Char('\n')).toUtf8());
    }
    void stepEnded(const StepResult &) override
    {
        clearLine();
        // No percent is -1, so the next step's 0 % is written even if this step never got past 0.
        shown_ = -1;
    }

private:
    void clearLine()
    {
        if (env_.progress && shown_ >= 0)
            env_.progress->write("\r\033[K");
    }

    Environment &env_;
    QString head_;
    int shown_ = -1;
};

// Empty when the plan file could not be read, its reason already on stderr; the caller only has to
// return.
std::optional<QByteArray> readPlanText(const BoardTestRequest &request, Environment &env)
{
    if (request.planFile.isEmpty())
        return defaultPlanJson();
    auto text = readPlanFile(request.planFile);
    if (const auto *why = std::get_if<QString>(&text)) {
        env.err.write((QStringLiteral("ring-etest-cli: ") + *why + QLatin1Char('\n')).toUtf8());
        return std::nullopt;
    }
    return std::get<QByteArray>(std::move(text));
}

// The record as JSON: the same bytes on stdout and in --results.
QByteArray recordText(const BoardTestResult &r, const QByteArray &planText)
{
    // Parsed again from the text, as recordJson() takes the plan as a JSON object and not as the
    // parsed Plan. The text has passed parsePlan() by now.
    const QJsonObject plan = QJsonDocument::fromJson(planText).object();
    return QJsonDocument(recordJson(r, plan)).toJson();
}

bool saveFile(const QString &path, const QByteArray &bytes, Environment &env)
{
    QSaveFile file(path); // all or nothing: never a partial record that looks whole
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    env.err.write(
        QStringLiteral("ring-etest-cli: %1: %2\n").arg(path, file.errorString()).toUtf8());
    return false;
}

// The files asked for, each with what it holds; those written join `written`. False when one
// could not be written.
bool writeRecords(const BoardTestRequest &request, const BoardTestResult &r,
                  const QByteArray &planText, Environment &env,
                  std::vector<results::RecordFile> &written)
{
    // Brings the writers that return a reason to the true or false of saveFile(), which reports
    // its own errors.
    auto said = [&](const std::optional<QString> &error) {
        if (error)
            env.err.write(
                (QStringLiteral("ring-etest-cli: ") + *error + QLatin1Char('\n')).toUtf8());
        return !error;
    };
    // `path` refers to the request's own string, so a File must not outlive the request.
    struct File {
        const char *kind;
        const QString &path;
        std::function<bool()> write;
    };
    const std::array<File, 4> files{{
        {"json", request.resultsFile,
         [&] { return saveFile(request.resultsFile, recordText(r, planText), env); }},
        {"junit", request.junitFile, [&] { return saveFile(request.junitFile, junitXml(r), env); }},
        {"raw", request.rawFile, [&] { return said(writeRawFile(request.rawFile, r)); }},
        {"report", request.reportFile,
         [&] { return said(board_test_report::writeReportPdf(request.reportFile, r)); }},
    }};
    bool ok = true;
    // A failure does not keep the later files from being tried: if "json" fails and "junit"
    // succeeds, `written` gains only "junit" and the result is false.
    for (const File &file : files) {
        if (file.path.isEmpty())
            continue;
        if (file.write())
            written.push_back({QString::fromLatin1(file.kind), file.path});
        else
            ok = false;
    }
    return ok;
}

// The run into the station's results database, with the files written; false, said, when it
// could not be stored.
bool storeRun(const BoardTestResult &r, const QString &file, int exitCode,
              const std::vector<results::RecordFile> &written, Environment &env)
{
    if (file.isEmpty())
        return true; // an environment without a station's database: tests in process
    // The run points to `r` instead of holding a copy, so `r` must live until the call below
    // returns.
    const results::StationRun run{
        &r,     results::newRunId(), results::thisStation(), results::thisOperator(), exitCode,
        written};
    if (const auto why = results::storeRun(file, run)) {
        env.err.write(QStringLiteral("ring-etest-cli: the run is not in the results database: %1\n")
                          .arg(*why)
                          .toUtf8());
        return false;
    }
    return true;
}

} // namespace

int printDefaultPlan(Environment &env)
{
    return int(env.out.write(defaultPlanJson()) ? ExitCode::Passed : ExitCode::ReportFailed);
}

int runBoardTestSession(const BoardTestRequest &request, bool json, const QString &resultsDb,
                        Environment &env)
{
    const std::optional<QByteArray> text = readPlanText(request, env);
    if (!text)
        return int(ExitCode::Usage);
    const ParsedPlan parsed = parsePlan(*text);
    // Each error found is printed on a line of its own, so the user can mend the plan in one go.
    if (const auto *errors = std::get_if<std::vector<PlanError>>(&parsed)) {
        const QString name =
            request.planFile.isEmpty() ? QStringLiteral("the default plan") : request.planFile;
        for (const PlanError &e : *errors)
            env.err.write(QStringLiteral("ring-etest-cli: %1: %2\n").arg(name, e.text()).toUtf8());
        return int(ExitCode::Usage);
    }
    TerminalProgress progress(env);
    const BoardTestResult result =
        runBoardTest(std::get<Plan>(parsed), {*text, request.serial, env.version, env.libraryFile},
                     env.device, env.counter, progress, env.stopRequested);
    // Printed before the files are written, so trouble with a file does not cost the user the
    // result on stdout.
    bool printed =
        env.out.write(json ? recordText(result, *text) : boardTestTable(result).toUtf8());
    // Gets only the files that were written; the lines below name them and the database keeps them
    // with the run.
    std::vector<results::RecordFile> files;
    const bool written = writeRecords(request, result, *text, env, files);
    // On stdout beside the table; --json keeps stdout the record alone.
    for (const results::RecordFile &file : files)
        if (!json)
            printed = env.out.write(
                          (QStringLiteral("Written: ") + file.path + QLatin1Char('\n')).toUtf8()) &&
                      printed;
    const int code = exitCodeOf(result.verdict);
    // Stored last, when the list of files is known. The status stored is the verdict's own, even
    // if this function then returns ReportFailed.
    const bool stored = storeRun(result, resultsDb, code, files, env);
    // A failed output changes the status only where the verdict gave 0; any other status is
    // returned as it is, so the verdict is not hidden.
    if (code == 0 && !(printed && written && stored))
        return int(ExitCode::ReportFailed);
    return code;
}

} // namespace cli
