#include "line_summary.h"

#include <algorithm>

namespace results {
namespace {

// Runs a back-fill adds at a time, in the order they started: each statement's groups sorted in
// memory, not one sort of every value at once (three times faster on a year).
constexpr std::size_t kBackFillRuns = 2000;

// A measurement's key in the summary: its limits as numbers with a mark of whether it has
// them, since a NULL in a unique key would make every row a key of its own.
const QString kKeyColumns =
    QStringLiteral("step_index, name, taken_on, units, low_limit, has_low, high_limit, has_high");
const QString kKeyOfRow =
    QStringLiteral("m.step_index, m.name, m.taken_on, m.units, COALESCE(m.low_limit, 0),"
                   " CASE WHEN m.low_limit IS NULL THEN 0 ELSE 1 END, COALESCE(m.high_limit, 0),"
                   " CASE WHEN m.high_limit IS NULL THEN 0 ELSE 1 END");
const QString kKeyDefinition = QStringLiteral(
    " step_index BIGINT NOT NULL, name TEXT NOT NULL, taken_on TEXT NOT NULL, units TEXT NOT NULL,"
    " low_limit DOUBLE PRECISION NOT NULL, has_low BIGINT NOT NULL,"
    " high_limit DOUBLE PRECISION NOT NULL, has_high BIGINT NOT NULL,");
const QString kFailed = QStringLiteral("m.outcome IN ('failed', 'error')");

QString hourOfRun()
{
    return QStringLiteral("SUBSTR(r.start_utc, 1, 13)");
}

QString dayOfRun()
{
    return QStringLiteral("SUBSTR(r.start_utc, 1, 10)");
}

// "1, 2, ..., n"
QString positions(int n)
{
    QStringList p;
    for (int i = 1; i <= n; ++i)
        p << QString::number(i);
    return p.join(QStringLiteral(", "));
}

// The least of two, NULL where both are.
QString least(const QString &table, const QString &column)
{
    return QStringLiteral("%2 = CASE WHEN %1.%2 IS NULL OR excluded.%2 < %1.%2 THEN excluded.%2"
                          " ELSE %1.%2 END")
        .arg(table, column);
}

QString greatest(const QString &table, const QString &column)
{
    return QStringLiteral("%2 = CASE WHEN %1.%2 IS NULL OR excluded.%2 > %1.%2 THEN excluded.%2"
                          " ELSE %1.%2 END")
        .arg(table, column);
}

QString added(const QString &table, const QString &column)
{
    return QStringLiteral("%2 = %1.%2 + excluded.%2").arg(table, column);
}

// The statements adding the runs that `runs` selects (a condition on run r) to the summary.
QStringList additions(const QString &runs)
{
    const QString where =
        QStringLiteral(" WHERE r.verdict <> 'interrupted' AND NOT EXISTS (SELECT 1 FROM"
                       " summarized_run c WHERE c.run_id = r.run_id) AND ") +
        runs;
    const QString join = QStringLiteral(" FROM measurement m JOIN run r ON r.run_id = m.run_id");
    const QString t = QStringLiteral("summary_measurement"), b = QStringLiteral("summary_bin");
    return {
        QStringLiteral("INSERT INTO summary_runs (plan_name, hour_utc, runs)"
                       " SELECT r.plan_name, %1, COUNT(*) FROM run r%2 GROUP BY 1, 2"
                       " ON CONFLICT (plan_name, hour_utc) DO UPDATE SET %3")
            .arg(hourOfRun(), where, added(QStringLiteral("summary_runs"), QStringLiteral("runs"))),
        QStringLiteral("INSERT INTO summary_measurement (%1, day_utc, plan_name, value_count,"
                       " value_sum, square_sum, failed, least, greatest, first_run_id,"
                       " first_failed_run_id, first_index)"
                       " SELECT %2, %3, r.plan_name, COUNT(m.value), COALESCE(SUM(m.value), 0),"
                       " COALESCE(SUM(m.value * m.value), 0),"
                       " SUM(CASE WHEN %4 THEN 1 ELSE 0 END), MIN(m.value), MAX(m.value),"
                       " MIN(m.run_id), MIN(CASE WHEN %4 THEN m.run_id END),"
                       " MIN(m.measurement_index)")
                .arg(kKeyColumns, kKeyOfRow, dayOfRun(), kFailed) +
            join + where +
            QStringLiteral(" GROUP BY %1 ON CONFLICT (%2, day_utc, plan_name)"
                           " DO UPDATE SET %3, %4, %5, %6, %7, %8, %9")
                .arg(positions(10), kKeyColumns, added(t, "value_count"), added(t, "value_sum"),
                     added(t, "square_sum"), added(t, "failed"), least(t, "least"),
                     greatest(t, "greatest"), least(t, "first_run_id")) +
            QStringLiteral(", %1, %2")
                .arg(least(t, "first_failed_run_id"), least(t, "first_index")),
        QStringLiteral("INSERT INTO summary_extreme (%1, hour_utc, plan_name, least, greatest)"
                       " SELECT %2, %3, r.plan_name, MIN(m.value), MAX(m.value)")
                .arg(kKeyColumns, kKeyOfRow, hourOfRun()) +
            join + where +
            QStringLiteral(" AND m.value IS NOT NULL GROUP BY %1 ON CONFLICT (%2, hour_utc,"
                           " plan_name) DO UPDATE SET %3, %4")
                .arg(positions(10), kKeyColumns, least(QStringLiteral("summary_extreme"), "least"),
                     greatest(QStringLiteral("summary_extreme"), "greatest")),
        QStringLiteral("INSERT INTO summary_bin (%1, grid, bin, month_utc, plan_name, value_count)"
                       " SELECT %2, g.grid, CASE WHEN %3 < -%4 THEN -%4 WHEN %3 > %4 THEN %4"
                       " ELSE %3 END, SUBSTR(r.start_utc, 1, 7), r.plan_name, COUNT(*)")
                .arg(kKeyColumns, kKeyOfRow,
                     QStringLiteral("FLOOR((m.value - %1) / (%2))")
                         .arg(gridOrigin(QStringLiteral("m.low_limit"),
                                         QStringLiteral("m.high_limit")),
                              gridWidth(QStringLiteral("m.low_limit"),
                                        QStringLiteral("m.high_limit"), QStringLiteral("g.parts"))))
                .arg(kSummaryBinReach) +
            join +
            QStringLiteral(" JOIN summary_grid g ON (g.grid = 0 OR m.low_limit IS NULL"
                           " OR m.high_limit IS NULL)") +
            where +
            QStringLiteral(" AND m.value IS NOT NULL GROUP BY %1 ON CONFLICT (%2, grid, bin,"
                           " month_utc, plan_name) DO UPDATE SET %3")
                .arg(positions(12), kKeyColumns, added(b, "value_count")),
    };
}

// Marks the runs `runs` selects as added.
QString marking(const QString &runs)
{
    return QStringLiteral("INSERT INTO summarized_run (run_id) SELECT r.run_id FROM run r WHERE %1"
                          " ON CONFLICT (run_id) DO NOTHING")
        .arg(runs);
}

QString ids(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("$%1").arg(i);
    return names.join(QStringLiteral(", "));
}

} // namespace

QString gridOrigin(const QString &low, const QString &high)
{
    return QStringLiteral("COALESCE(%1, %2, 0)").arg(low, high);
}

// Two limits: 1/parts of the span between them. One: 1/parts of its size (or of 1 at 0). None:
// 1/parts of 1.
QString gridWidth(const QString &low, const QString &high, const QString &parts)
{
    return QStringLiteral("CASE WHEN %1 IS NOT NULL AND %2 IS NOT NULL AND %2 > %1 THEN %2 - %1"
                          " WHEN ABS(COALESCE(%1, %2, 0)) > 0 THEN ABS(COALESCE(%1, %2))"
                          " ELSE 1 END / %3")
        .arg(low, high, parts);
}

QStringList summaryMigration()
{
    QStringList steps{
        // The yields' one pass over the runs in each unit's order, without reading the table.
        QStringLiteral("CREATE INDEX run_by_unit ON run (serial, plan_name, start_utc, run_id,"
                       " verdict)"),
        // The runs added (a table of its own: a run's own tables are copied column for column).
        QStringLiteral("CREATE TABLE summarized_run (run_id TEXT PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE summary_runs ("
                       " plan_name TEXT NOT NULL,"
                       " hour_utc TEXT NOT NULL," // the start's first 13 characters
                       " runs BIGINT NOT NULL,"
                       " PRIMARY KEY (plan_name, hour_utc))"),
        QStringLiteral("CREATE TABLE summary_measurement (") + kKeyDefinition +
            QStringLiteral(" day_utc TEXT NOT NULL," // the start's first 10 characters
                           " plan_name TEXT NOT NULL,"
                           " value_count BIGINT NOT NULL,"
                           " value_sum DOUBLE PRECISION NOT NULL,"
                           " square_sum DOUBLE PRECISION NOT NULL,"
                           " failed BIGINT NOT NULL,"
                           " least DOUBLE PRECISION,"
                           " greatest DOUBLE PRECISION,"
                           " first_run_id TEXT NOT NULL,"
                           " first_failed_run_id TEXT,"
                           " first_index BIGINT NOT NULL,"
                           " PRIMARY KEY (") +
            kKeyColumns + QStringLiteral(", day_utc, plan_name))"),
        // Each measurement's extremes per plan and hour, for the run charts of fewer days than
        // buckets.
        QStringLiteral("CREATE TABLE summary_extreme (") + kKeyDefinition +
            QStringLiteral(" hour_utc TEXT NOT NULL,"
                           " plan_name TEXT NOT NULL,"
                           " least DOUBLE PRECISION NOT NULL,"
                           " greatest DOUBLE PRECISION NOT NULL,"
                           " PRIMARY KEY (") +
            kKeyColumns + QStringLiteral(", hour_utc, plan_name))"),
        // The grids a measurement's values are counted on: the finer one only for a
        // measurement without two limits, whose values' spread its limits do not tell.
        QStringLiteral("CREATE TABLE summary_grid ("
                       " grid BIGINT PRIMARY KEY,"
                       " parts DOUBLE PRECISION NOT NULL)"),
        QStringLiteral("INSERT INTO summary_grid (grid, parts) VALUES (0, 256), (1, 4096)"),
        QStringLiteral("CREATE TABLE summary_bin (") + kKeyDefinition +
            QStringLiteral(" grid BIGINT NOT NULL,"
                           " bin BIGINT NOT NULL,"
                           " month_utc TEXT NOT NULL," // the start's first 7 characters
                           " plan_name TEXT NOT NULL,"
                           " value_count BIGINT NOT NULL,"
                           " PRIMARY KEY (") +
            kKeyColumns + QStringLiteral(", grid, bin, month_utc, plan_name))"),
    };
    return steps;
}

void backFillSummary(Database &db)
{
    std::vector<Value> ids;
    db.prepare(QStringLiteral("SELECT run_id FROM run ORDER BY start_utc, run_id"))
        ->forEach({}, [&ids](const Row &row) { ids.push_back(row.at(0)); });
    for (std::size_t from = 0; from < ids.size(); from += kBackFillRuns) {
        const std::size_t to = std::min(ids.size(), from + kBackFillRuns);
        addToSummary(db,
                     Params(ids.begin() + std::ptrdiff_t(from), ids.begin() + std::ptrdiff_t(to)));
    }
}

void addToSummary(Database &db, const Params &runIds)
{
    if (runIds.empty())
        return;
    const QString runs = QStringLiteral("r.run_id IN (%1)").arg(ids(int(runIds.size())));
    QStringList statements = additions(runs);
    statements << marking(runs);
    for (const QString &sql : statements)
        db.exec(sql, runIds);
}

} // namespace results
