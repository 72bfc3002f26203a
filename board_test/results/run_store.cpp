/*
 * Turns a finished run into rows. RunWriter brings the schema up to date, prepares its statements
 * once and then writes each run in one transaction, parents before children: unit, run, steps with
 * their measurements, files, and last the summary. storeRun wraps this for a single run in a
 * SQLite file; addRecordFile later adds or replaces one file row of a stored run. Both hand a
 * DatabaseError back as text, whereas RunWriter lets it pass to its caller.
 */
#include "run_store.h"

#include "line_summary.h"

#include "plan.h"
#include "schema.h"
#include "sqlite_database.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace results {

using board_test::BoardTestResult;

struct RunWriter::Statements {
    std::unique_ptr<Statement> attempts, unit, run, step, measurement, file;
};

QString thisStation()
{
    return QSysInfo::machineHostName();
}

QString thisOperator()
{
    // getpwuid gives null when the user id has no account entry; USER then stands in, and the name
    // is empty if that is unset too.
    if (const passwd *user = getpwuid(getuid()))
        return QString::fromLocal8Bit(user->pw_name);
    return qEnvironmentVariable("USER");
}

QString newRunId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

namespace {

// Goes through milliseconds, so 10:00:00.000Z to 10:00:02.500Z is 2500 ms and gives 2.5. A time
// that does not parse gives 0, as duration_s may not be NULL.
double secondsBetween(const QString &start, const QString &end)
{
    const QDateTime a = QDateTime::fromString(start, Qt::ISODateWithMs);
    const QDateTime b = QDateTime::fromString(end, Qt::ISODateWithMs);
    return a.isValid() && b.isValid() ? double(a.msecsTo(b)) / 1000.0 : 0.0;
}

// The one form every database stores and compares as text: ISO 8601 in UTC with milliseconds
// and Z, so that texts sort as the times do whatever zone a record was written in.
QString utcText(const QString &iso)
{
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : iso;
}

Value optionalReal(const std::optional<double> &v)
{
    return v ? realOrNull(*v) : Value();
}

} // namespace

RunWriter::RunWriter(Database &db) : db_(db), s_(std::make_unique<Statements>())
{
    // Must come before the statements are prepared, since they name tables and columns that the
    // migrations make.
    migrate(db_);
    s_->attempts = db_.prepare(
        QStringLiteral("SELECT COUNT(*) FROM run WHERE serial = $1 AND plan_name = $2"));
    s_->unit = db_.prepare(QStringLiteral("INSERT INTO unit (serial, first_seen_utc)"
                                          " VALUES ($1, $2) ON CONFLICT (serial) DO NOTHING"));
    s_->run = db_.prepare(QStringLiteral(
        "INSERT INTO run (run_id, serial, station, operator_name, program_version,"
        " device_library, plan_name, plan_sha256, start_utc, duration_s, verdict, verdict_reason,"
        " exit_code, attempt) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, "
        "$14)"));
    s_->step = db_.prepare(QStringLiteral(
        "INSERT INTO step (run_id, step_index, kind, name, outcome, fixture_error, seconds)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7)"));
    s_->measurement = db_.prepare(QStringLiteral(
        "INSERT INTO measurement (run_id, step_index, measurement_index, name, taken_on, value,"
        " units, low_limit, high_limit, outcome, uncertainty)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)"));
    s_->file =
        db_.prepare(QStringLiteral("INSERT INTO files (run_id, kind, path) VALUES ($1, $2, $3)"));
}

// Defined here, where Statements is complete: the unique_ptr in the header could not delete it
// there.
RunWriter::~RunWriter() = default;

int RunWriter::write(const StationRun &run)
{
    const BoardTestResult &r = *run.result;
    Transaction t(db_);
    // Counted before this run's own row goes in, hence the 1: with two runs of this serial and
    // plan stored, this is attempt 3. A changed plan file under the same name goes on counting.
    const int attempt = int(toInt(s_->attempts->query({r.serial, r.planName}).at(0).at(0))) + 1;
    const QString start = utcText(r.startTime);
    // The run's serial refers to this row, so it comes first. For a serial already known the
    // insert does nothing and the first sighting stays.
    s_->unit->exec({r.serial, start});
    s_->run->exec({run.runId, r.serial, run.station, run.operatorName, r.programVersion,
                   r.libraryFile, r.planName, r.planSha256, start,
                   secondsBetween(r.startTime, r.endTime), board_test::verdictName(r.verdict),
                   r.verdictReason, std::int64_t(run.exitCode), std::int64_t(attempt)});
    // The positions i and j become step_index and measurement_index, parts of the rows' keys, so
    // they keep the order of the result. Each step goes in before its measurements, which refer to
    // it.
    for (std::size_t i = 0; i < r.steps.size(); ++i) {
        const board_test::StepResult &step = r.steps[i];
        s_->step->exec({run.runId, std::int64_t(i), board_test::kindName(step.kind), step.name,
                        board_test::outcomeName(step.outcome), step.fixtureError,
                        realOrNull(step.seconds)});
        for (std::size_t j = 0; j < step.measurements.size(); ++j) {
            const board_test::Measurement &m = step.measurements[j];
            // A side without a limit is stored as NULL, so a measurement with only a low limit has
            // NULL in high_limit.
            s_->measurement->exec(
                {run.runId, std::int64_t(i), std::int64_t(j), m.name, m.label, realOrNull(m.value),
                 m.units, m.limit ? optionalReal(m.limit->low) : Value(),
                 m.limit ? optionalReal(m.limit->high) : Value(),
                 board_test::outcomeName(m.outcome), optionalReal(m.uncertainty)});
        }
    }
    // The key is run_id and kind, so `run.files` may hold one file of each kind. Paths are made
    // absolute so that they don't depend on the folder the program ran in.
    for (const RecordFile &f : run.files)
        s_->file->exec({run.runId, f.kind, QFileInfo(f.path).absoluteFilePath()});
    // Gets only the run's id, so the rows must be in by now, and it must come before the commit to
    // share their transaction.
    addToSummary(db_, {run.runId});
    t.commit();
    return attempt;
}

std::optional<QString> storeRun(const QString &file, const StationRun &run)
{
    const QString folder = QFileInfo(file).absolutePath();
    // SQLite can make a missing file but not its folder. mkpath also succeeds when the folder is
    // already there.
    if (!QDir().mkpath(folder))
        return QStringLiteral("%1: cannot make the folder for the results database").arg(folder);
    try {
        SqliteDatabase db(file);
        RunWriter(db).write(run);
        return std::nullopt;
    } catch (const DatabaseError &e) {
        return e.text();
    }
}

std::optional<QString> addRecordFile(const QString &file, const QString &runId,
                                     const RecordFile &record)
{
    try {
        SqliteDatabase db(file, OpenMode::ExistingOnly);
        migrate(db);
        Transaction t(db);
        // The files table refers to run, so `runId` must be a stored run; a second save of the
        // same kind only changes the path.
        db.exec(QStringLiteral("INSERT INTO files (run_id, kind, path) VALUES ($1, $2, $3)"
                               " ON CONFLICT (run_id, kind) DO UPDATE SET path = excluded.path"),
                {runId, record.kind, QFileInfo(record.path).absoluteFilePath()});
        t.commit();
        return std::nullopt;
    } catch (const DatabaseError &e) {
        return e.text();
    }
}

} // namespace results
