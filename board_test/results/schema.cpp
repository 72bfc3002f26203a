#include "schema.h"

#include "line_summary.h"

namespace results {

const std::vector<QStringList> &migrations()
{
    static const std::vector<QStringList> steps{
        // 1: the run -> step -> measurement hierarchy, the units and the files written.
        {
            QStringLiteral("CREATE TABLE unit ("
                           " serial TEXT PRIMARY KEY,"
                           " first_seen_utc TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE run ("
                           " run_id TEXT PRIMARY KEY," // a UUID, the same in every database
                           " serial TEXT NOT NULL REFERENCES unit (serial),"
                           " station TEXT NOT NULL,"
                           " operator_name TEXT NOT NULL,"
                           " program_version TEXT NOT NULL,"
                           " device_library TEXT NOT NULL,"
                           " plan_name TEXT NOT NULL,"
                           " plan_sha256 TEXT NOT NULL,"
                           " start_utc TEXT NOT NULL,"
                           " duration_s DOUBLE PRECISION NOT NULL,"
                           " verdict TEXT NOT NULL,"
                           " verdict_reason TEXT NOT NULL,"
                           " exit_code BIGINT NOT NULL,"
                           " attempt BIGINT NOT NULL)"), // 1 + the station's earlier runs of it
            QStringLiteral("CREATE TABLE step ("
                           " run_id TEXT NOT NULL REFERENCES run (run_id),"
                           " step_index BIGINT NOT NULL,"
                           " kind TEXT NOT NULL,"
                           " name TEXT NOT NULL,"
                           " outcome TEXT NOT NULL,"
                           " fixture_error TEXT NOT NULL,"
                           " seconds DOUBLE PRECISION NOT NULL,"
                           " PRIMARY KEY (run_id, step_index))"),
            QStringLiteral(
                "CREATE TABLE measurement ("
                " run_id TEXT NOT NULL,"
                " step_index BIGINT NOT NULL,"
                " measurement_index BIGINT NOT NULL,"
                " name TEXT NOT NULL,"
                " taken_on TEXT NOT NULL,"
                " value DOUBLE PRECISION," // NULL: not a finite number
                " units TEXT NOT NULL,"
                " low_limit DOUBLE PRECISION,"
                " high_limit DOUBLE PRECISION,"
                " outcome TEXT NOT NULL,"
                " PRIMARY KEY (run_id, step_index, measurement_index),"
                " FOREIGN KEY (run_id, step_index) REFERENCES step (run_id, step_index))"),
            QStringLiteral("CREATE TABLE files ("
                           " run_id TEXT NOT NULL REFERENCES run (run_id),"
                           " kind TEXT NOT NULL," // json, junit, raw, report
                           " path TEXT NOT NULL,"
                           " PRIMARY KEY (run_id, kind))"),
        },
        // 2: the method's uncertainty beside a value; indexes for the line report's selections.
        {
            QStringLiteral("ALTER TABLE measurement ADD COLUMN uncertainty DOUBLE PRECISION"),
            QStringLiteral("CREATE INDEX run_by_plan_start ON run (plan_name, start_utc)"),
            QStringLiteral("CREATE INDEX run_by_serial ON run (serial, plan_name, start_utc)"),
            QStringLiteral("CREATE INDEX run_by_start ON run (start_utc)"),
        },
        // 3: the line report's figures summed in one pass over an index that holds all they
        // read, in the order they are grouped.
        {
            QStringLiteral("CREATE INDEX measurement_by_key ON measurement (step_index, name,"
                           " taken_on, units, low_limit, high_limit, outcome, value, "
                           "measurement_index, run_id)"),
        },
        // 4: the line report's sums per plan and hour (and month), kept with every run added.
        summaryMigration(),
    };
    return steps;
}

namespace {

void createVersionTable(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)"));
}

int readVersion(Database &db)
{
    const auto rows = db.query(QStringLiteral("SELECT MAX(version) FROM schema_version"));
    return rows.empty() ? 0 : int(toInt(rows.front().front()));
}

void refuseNewer(Database &db, int version)
{
    if (version > kSchemaVersion)
        throw DatabaseError(QStringLiteral("%1: the results database is at schema version %2, "
                                           "newer than this program's %3; use a newer program")
                                .arg(db.location())
                                .arg(version)
                                .arg(kSchemaVersion));
}

} // namespace

int schemaVersion(Database &db)
{
    // Read without writing: a database without the version table has no schema yet.
    try {
        return readVersion(db);
    } catch (const DatabaseError &) {
        return 0;
    }
}

void migrate(Database &db, int upTo)
{
    Transaction t(db);
    db.lockSchema();
    createVersionTable(db);
    const int from = readVersion(db);
    refuseNewer(db, from);
    for (int version = from + 1; version <= upTo; ++version) {
        for (const QString &sql : migrations().at(std::size_t(version - 1)))
            db.exec(sql);
        if (version == kSummarySchema)
            backFillSummary(db); // by batches of runs: more than statements can say
        db.exec(QStringLiteral("DELETE FROM schema_version"));
        db.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES ($1)"),
                {std::int64_t(version)});
    }
    t.commit();
}

void requireReadable(Database &db)
{
    const int version = schemaVersion(db);
    if (version == 0)
        throw DatabaseError(
            QStringLiteral("%1: holds no board-test runs (no results schema)").arg(db.location()));
    refuseNewer(db, version);
}

} // namespace results
