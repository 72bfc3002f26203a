/*
 * Makes the line report or, when a serial is given, one board's history. runLineReport settles
 * which database to open and checks that it can be read; report then queries it, writes text or
 * JSON to stdout and adds the PDF if one was asked for. The queries run inside the caller's try
 * block, so a DatabaseError from them ends as a message and an exit status.
 */
#include "line_report_session.h"

#include "exit_codes.h"
#include "line_figures.h"
#include "line_report_json.h"
#include "line_report_pdf.h"
#include "line_report_text.h"
#include "open_database.h"
#include "schema.h"

#include <QJsonDocument>

namespace cli {
namespace {

// An empty since or until stays empty and sets no bound; the flag passed to boundUtc tells the
// start of the span from its end.
results::LineSelection selectionOf(const LineReportRequest &r)
{
    return {r.plan, r.since.isEmpty() ? QString() : results::boundUtc(r.since, false),
            r.until.isEmpty() ? QString() : results::boundUtc(r.until, true), r.serial};
}

// The result is false every time, so that a caller can report a failure and clear its `ok` in one
// statement.
bool said(Environment &env, const QString &text)
{
    env.err.write((QStringLiteral("ring-etest-cli: ") + text + QLatin1Char('\n')).toUtf8());
    return false;
}

int report(results::Database &db, const LineReportRequest &request, bool json, Environment &env)
{
    const results::LineSelection selection = selectionOf(request);
    bool ok = true;
    if (!request.serial.isEmpty()) {
        const auto runs = results::serialHistory(db, selection);
        ok =
            env.out.write(json ? QJsonDocument(results::serialHistoryJson(runs, selection)).toJson()
                               : results::serialHistoryText(runs, request.serial).toUtf8());
        // Tried even if stdout failed. `ok` can only go from true to false here, so either failure
        // gives ReportFailed.
        if (!request.reportFile.isEmpty())
            if (const auto why =
                    line_report::writeHistoryPdf(request.reportFile, runs, request.serial))
                ok = said(env, *why);
        return int(ok ? ExitCode::Passed : ExitCode::ReportFailed);
    }
    results::LineFigures figures = results::lineFigures(db, selection);
    // The charts are fetched for the PDF alone, and before the first output, so a database error
    // at this point leaves stdout untouched.
    if (!request.reportFile.isEmpty())
        results::addCharts(db, selection, figures);
    ok = env.out.write(json ? QJsonDocument(results::lineReportJson(figures, selection)).toJson()
                            : results::lineReportText(figures).toUtf8());
    if (!request.reportFile.isEmpty())
        if (const auto why = line_report::writeLineReportPdf(request.reportFile, figures, selection,
                                                             db.location()))
            ok = said(env, *why);
    return int(ok ? ExitCode::Passed : ExitCode::ReportFailed);
}

} // namespace

int runLineReport(const LineReportRequest &request, bool json, Environment &env)
{
    // The default may be empty as well, and then there is nothing to open: a usage error.
    const QString location = request.db.isEmpty() ? env.defaultResultsDb : request.db;
    if (location.isEmpty()) {
        said(env, QStringLiteral("--line-report needs --db FILE or URL"));
        return int(ExitCode::Usage);
    }
    try {
        const auto db = results::openDatabase(location, results::OpenMode::ExistingOnly);
        results::requireReadable(*db);
        return report(*db, request, json, env);
    } catch (const results::DatabaseError &e) {
        // A database failure counts as a report that could not be made, status 5; NotSent is kept
        // for --sync-results.
        said(env, e.text());
        return int(ExitCode::ReportFailed);
    }
}

} // namespace cli
