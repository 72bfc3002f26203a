#include "run_sync.h"

#include "line_summary.h"

#include "schema.h"

#include <QSet>

#include <map>

namespace results {

const std::vector<CopiedTable> &copiedTables()
{
    static const std::vector<CopiedTable> tables{
        {QStringLiteral("unit"), {QStringLiteral("serial"), QStringLiteral("first_seen_utc")}},
        {QStringLiteral("run"),
         {QStringLiteral("run_id"), QStringLiteral("serial"), QStringLiteral("station"),
          QStringLiteral("operator_name"), QStringLiteral("program_version"),
          QStringLiteral("device_library"), QStringLiteral("plan_name"),
          QStringLiteral("plan_sha256"), QStringLiteral("start_utc"), QStringLiteral("duration_s"),
          QStringLiteral("verdict"), QStringLiteral("verdict_reason"), QStringLiteral("exit_code"),
          QStringLiteral("attempt")}},
        {QStringLiteral("step"),
         {QStringLiteral("run_id"), QStringLiteral("step_index"), QStringLiteral("kind"),
          QStringLiteral("name"), QStringLiteral("outcome"), QStringLiteral("fixture_error"),
          QStringLiteral("seconds")}},
        {QStringLiteral("measurement"),
         {QStringLiteral("run_id"), QStringLiteral("step_index"),
          QStringLiteral("measurement_index"), QStringLiteral("name"), QStringLiteral("taken_on"),
          QStringLiteral("value"), QStringLiteral("units"), QStringLiteral("low_limit"),
          QStringLiteral("high_limit"), QStringLiteral("outcome"), QStringLiteral("uncertainty")}},
        {QStringLiteral("files"),
         {QStringLiteral("run_id"), QStringLiteral("kind"), QStringLiteral("path")}},
    };
    return tables;
}

namespace {

// Below both databases' limits on a statement's parameters (SQLite 32766, PostgreSQL 65535).
constexpr int kMaxParameters = 30000;

// "$first, ..., $(first + count - 1)"
QString placeholders(int first, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("$%1").arg(first + i);
    return names.join(QStringLiteral(", "));
}

// A statement for `count` values, kept for the next batch of that size (a few sizes at most:
// each is a prepared statement the server holds).
class StatementsByCount {
public:
    explicit StatementsByCount(std::function<QString(int count)> sql) : sql_(std::move(sql)) {}
    Statement &of(Database &db, int count)
    {
        if (kept_.size() > 4 && !kept_.count(count))
            kept_.clear();
        auto &kept = kept_[count];
        if (!kept)
            kept = db.prepare(sql_(count));
        return *kept;
    }

private:
    std::function<QString(int)> sql_;
    std::map<int, std::unique_ptr<Statement>> kept_;
};

QString selection(const CopiedTable &t, int runs)
{
    const QString columns = t.columns.join(QStringLiteral(", "));
    const QString ids = placeholders(1, runs);
    if (t.name == QLatin1String("unit"))
        return QStringLiteral("SELECT %1 FROM unit WHERE serial IN"
                              " (SELECT serial FROM run WHERE run_id IN (%2))")
            .arg(columns, ids);
    return QStringLiteral("SELECT %1 FROM %2 WHERE run_id IN (%3)").arg(columns, t.name, ids);
}

// Rows already there stay as they are; a unit keeps the earliest first sighting of any station,
// a record file the station's path (saved again elsewhere).
QString insertion(const CopiedTable &t, int rows)
{
    const int width = int(t.columns.size());
    QStringList tuples;
    for (int r = 0; r < rows; ++r)
        tuples << QStringLiteral("(%1)").arg(placeholders(1 + r * width, width));
    QString conflict = QStringLiteral("ON CONFLICT DO NOTHING");
    if (t.name == QLatin1String("unit"))
        conflict = QStringLiteral("ON CONFLICT (serial) DO UPDATE SET first_seen_utc = CASE WHEN"
                                  " excluded.first_seen_utc < unit.first_seen_utc THEN"
                                  " excluded.first_seen_utc ELSE unit.first_seen_utc END");
    else if (t.name == QLatin1String("files"))
        conflict = QStringLiteral("ON CONFLICT (run_id, kind) DO UPDATE SET path = excluded.path");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3 %4")
        .arg(t.name, t.columns.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")),
             conflict);
}

// One table's copy: its rows for a batch of runs read from the station, written to the line.
class TableCopy {
public:
    explicit TableCopy(const CopiedTable &t)
        : table_(t), rowsPerInsert_(kMaxParameters / int(t.columns.size())),
          select_([t](int runs) { return selection(t, runs); }),
          insert_([t](int rows) { return insertion(t, rows); })
    {
    }

    void copy(Database &station, Database &line, const Params &runIds)
    {
        write(line, select_.of(station, int(runIds.size())).query(runIds));
    }

    void write(Database &line, const std::vector<Row> &rows)
    {
        for (std::size_t from = 0; from < rows.size(); from += std::size_t(rowsPerInsert_)) {
            const std::size_t to = std::min(rows.size(), from + std::size_t(rowsPerInsert_));
            Params values;
            values.reserve((to - from) * std::size_t(table_.columns.size()));
            for (std::size_t r = from; r < to; ++r)
                values.insert(values.end(), rows[r].begin(), rows[r].end());
            insert_.of(line, int(to - from)).exec(values);
        }
    }

private:
    CopiedTable table_;
    int rowsPerInsert_;
    StatementsByCount select_, insert_;
};

// The station's runs, oldest first.
std::vector<QString> stationRunIds(Database &station)
{
    std::vector<QString> ids;
    station.prepare(QStringLiteral("SELECT run_id FROM run ORDER BY start_utc, run_id"))
        ->forEach({}, [&ids](const Row &row) { ids.push_back(toText(row.at(0))); });
    return ids;
}

// Where a record file of a run is, as one text.
QString fileKey(const Row &row)
{
    return toText(row.at(0)) + QChar(0x1f) + toText(row.at(1)) + QChar(0x1f) + toText(row.at(2));
}

// What the line holds of the station's runs: which of them, and their record files.
struct Held {
    QSet<QString> runs;
    QSet<QString> files; // fileKey()s
};

// The names the station's runs carry: one, unless the station was renamed.
QStringList stationNames(Database &station)
{
    QStringList names;
    for (const Row &row : station.query(QStringLiteral("SELECT DISTINCT station FROM run")))
        names << toText(row.at(0));
    return names;
}

// The line's runs under the station's names, read in one pass each: the line's runs of other
// stations are never read, and there is no lookup per batch of runs (15 ms each on a year).
Held heldByLine(Database &line, const QStringList &names)
{
    Held held;
    const auto runs =
        line.prepare(QStringLiteral("SELECT r.run_id, f.kind, f.path FROM run r LEFT JOIN files f"
                                    " ON f.run_id = r.run_id WHERE r.station = $1"));
    for (const QString &name : names)
        runs->forEach({name}, [&held](const Row &row) {
            held.runs.insert(toText(row.at(0)));
            if (!isNull(row.at(1)))
                held.files.insert(fileKey(row));
        });
    return held;
}

// The record files of runs the line holds that it holds otherwise: saved on the station after
// their run was sent (the Board Test window saves its records on demand), or saved again.
std::vector<Row> changedFiles(Database &station, const Held &held)
{
    std::vector<Row> changed;
    station.prepare(QStringLiteral("SELECT run_id, kind, path FROM files"))
        ->forEach({}, [&](const Row &row) {
            if (held.runs.contains(toText(row.at(0))) && !held.files.contains(fileKey(row)))
                changed.push_back(row);
        });
    return changed;
}

} // namespace

SyncOutcome syncRuns(Database &station, Database &line, const SyncOptions &options)
{
    SyncOutcome outcome;
    try {
        requireReadable(station);
        migrate(station);
        migrate(line);
        const std::vector<QString> ids = stationRunIds(station);
        outcome.stationRuns = int(ids.size());
        const Held held = heldByLine(line, stationNames(station));
        Params toSend;
        for (const QString &id : ids)
            if (!held.runs.contains(id))
                toSend.push_back(id);
        outcome.alreadyThere = outcome.stationRuns - int(toSend.size());
        std::vector<TableCopy> copies(copiedTables().begin(), copiedTables().end());
        if (const std::vector<Row> files = changedFiles(station, held); !files.empty()) {
            Transaction t(line);
            copies.back().write(line, files);
            t.commit();
            outcome.filesUpdated = int(files.size());
        }
        const std::size_t perTransaction = std::size_t(std::max(1, options.runsPerTransaction));
        for (std::size_t from = 0; from < toSend.size(); from += perTransaction) {
            const std::size_t to = std::min(toSend.size(), from + perTransaction);
            const Params batch(toSend.begin() + std::ptrdiff_t(from),
                               toSend.begin() + std::ptrdiff_t(to));
            Transaction t(line);
            for (TableCopy &copy : copies)
                copy.copy(station, line, batch);
            addToSummary(line, batch);
            t.commit();
            outcome.sent += int(batch.size());
            if (options.afterCommit)
                options.afterCommit(outcome.sent, int(toSend.size()));
        }
    } catch (const DatabaseError &e) {
        outcome.failure = e.text();
    }
    return outcome;
}

} // namespace results
