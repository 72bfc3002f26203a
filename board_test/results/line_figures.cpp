/*
 * Computes the line report from the stored runs: yields, figures per measurement, failures by
 * frequency, retests, and the history of selected runs. lineFigures() comes first; addCharts()
 * then adds histograms and run charts to its result, relying on the run count and value ranges
 * found there, so both need the same selection. Where a summary is asked for and kept, it is tried
 * first, and a part it cannot give is read from the runs' own rows. The queries for yields,
 * measurements and failures here leave interrupted runs out, while retests and history include
 * them.
 */
#include "line_figures.h"

#include "figure_parts.h"
#include "summary_figures.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace results {
namespace {

// Every query's selection, with what it joins: the run as r.
QString selected(const Where &w)
{
    // w.sql carries on an existing condition, so it must follow one, and its parameters must be
    // bound with the same numbers it was made for.
    return QStringLiteral(" r.verdict <> 'interrupted'") + w.sql;
}

// Each unit's runs numbered in the order they started, across stations: one window, in the
// order of the index run_by_unit, which holds all it reads.
QString unitRuns(const Where &w)
{
    return QStringLiteral("WITH sel AS (SELECT r.serial, r.plan_name, r.verdict,"
                          " ROW_NUMBER() OVER (PARTITION BY r.serial, r.plan_name"
                          " ORDER BY r.start_utc, r.run_id) AS n FROM run r WHERE") +
           selected(w) + QStringLiteral(") ");
}

// Each unit's first passing attempt, whether its first and its last attempt passed (its last
// passing attempt is its last), its runs and passed runs, summed over the units alike: one pass
// over the runs for every yield. Runs without a serial are one group that counts only by run.
LineYield yieldOf(Database &db, const Where &w)
{
    LineYield y;
    // A unit that failed and then passed has first_pass 2, first_ok 0 and final_ok 1, as its last
    // passing attempt, 2, equals its number of runs. One that passed and then failed has
    // first_pass 1, first_ok 1 and final_ok 0, since 1 is not 2.
    const auto groups = db.query(
        unitRuns(w) +
            QStringLiteral(
                "SELECT is_unit, first_pass, COUNT(*), SUM(first_ok), SUM(final_ok), SUM(runs),"
                " SUM(passed) FROM (SELECT CASE WHEN serial <> '' THEN 1 ELSE 0 END AS is_unit,"
                " MIN(CASE WHEN verdict = 'passed' THEN n END) AS first_pass,"
                " MAX(CASE WHEN n = 1 AND verdict = 'passed' THEN 1 ELSE 0 END) AS first_ok,"
                " CASE WHEN MAX(CASE WHEN verdict = 'passed' THEN n END) = COUNT(*) THEN 1 ELSE 0"
                " END AS final_ok,"
                " COUNT(*) AS runs, SUM(CASE WHEN verdict = 'passed' THEN 1 ELSE 0 END) AS passed"
                " FROM sel GROUP BY serial, plan_name) u GROUP BY is_unit, first_pass"),
        w.params);
    for (const Row &g : groups) {
        // Counted before the check below, so that runs without a serial enter the run totals but
        // not the unit totals.
        y.runs += int(toInt(g[5]));
        y.passedRuns += int(toInt(g[6]));
        if (toInt(g[0]) == 0)
            continue;
        const int units = int(toInt(g[2]));
        y.units += units;
        y.firstPassUnits += int(toInt(g[3]));
        y.finalPassUnits += int(toInt(g[4]));
        // NULL stands for units that never passed: they count as units but under no attempt.
        if (!isNull(g[1])) {
            const auto attempt = std::size_t(toInt(g[1]));
            // Attempts count from 1 and the vector from 0. If 3 units first passed on attempt 2,
            // entry 1 grows by 3; an attempt on which no unit first passed stays 0.
            if (y.passedByAttempt.size() < attempt)
                y.passedByAttempt.resize(attempt, 0);
            y.passedByAttempt[attempt - 1] += units;
        }
    }
    // A query of its own, because the selection above has already dropped the interrupted runs.
    y.interruptedRuns = int(toInt(
        db.query(QStringLiteral("SELECT COUNT(*) FROM run r WHERE r.verdict = 'interrupted'") +
                     w.sql,
                 w.params)
            .at(0)
            .at(0)));
    return y;
}

// Ends in WHERE, so the user must add a condition straight after it.
const QString kMeasurementJoin =
    QStringLiteral(" FROM measurement m JOIN run r ON r.run_id = m.run_id"
                   " JOIN step s ON s.run_id = m.run_id AND s.step_index = m.step_index WHERE");
// A measurement is known by its step's place in the plan, its name, what it was taken on, its
// units and limits: the order of the index measurement_by_key, so that the figures are summed
// in one pass over that index, without a join or a sort per value.
const QString kMeasurementKey =
    QStringLiteral("m.step_index, m.name, m.taken_on, m.units, m.low_limit, m.high_limit");

// The measurements of the selected runs, as those of all runs but the few left out: a small set
// to look each value's run up in.
QString ofSelectedRuns(const Where &w)
{
    return QStringLiteral(" m.run_id NOT IN (SELECT r.run_id FROM run r WHERE NOT (") +
           selected(w) + QStringLiteral("))");
}

// Count, mean and spread in one pass: sums of the values and their squares.
std::vector<MeasurementFigures> measurementsOf(Database &db, const Where &w)
{
    std::vector<MeasurementFigures> out;
    StepNames steps(db);
    // The columns stand in the order that measurementOf() reads by number. COUNT, AVG and the sums
    // skip NULL, so a measurement that failed without a value adds to the failures but not to the
    // count. MIN(m.run_id) only picks some run that took the measurement, to look the step's name
    // up in.
    const auto rows = db.query(
        QStringLiteral("SELECT ") + kMeasurementKey +
            QStringLiteral(", COUNT(m.value), AVG(m.value), SUM(m.value * m.value),"
                           " SUM(CASE WHEN m.outcome IN ('failed', 'error') THEN 1 ELSE 0 END),"
                           " MIN(m.run_id), MIN(m.value), MAX(m.value) FROM measurement m WHERE") +
            ofSelectedRuns(w) + QStringLiteral(" GROUP BY ") + kMeasurementKey +
            QStringLiteral(" ORDER BY m.step_index, MIN(m.measurement_index), m.name, m.taken_on"),
        w.params);
    for (const Row &row : rows)
        out.push_back(measurementOf(row, steps));
    return out;
}

void addValues(Database &db, const Where &w, std::vector<MeasurementFigures> &figures)
{
    // Keyed once for all rows; the figures may be filled through the map but not added to
    // meanwhile.
    const auto byKey = byKeyOf(figures);
    // Read row by row, as this can be every value of the selection. The order makes each
    // measurement's values follow the order in which the runs started.
    db.prepare(QStringLiteral("SELECT ") + kMeasurementKey +
               QStringLiteral(", m.value FROM measurement m JOIN run r ON r.run_id = m.run_id"
                              " WHERE") +
               selected(w) +
               QStringLiteral(" AND m.value IS NOT NULL"
                              " ORDER BY r.start_utc, r.run_id, m.step_index, m.measurement_index"))
        ->forEach(w.params, [&](const Row &row) {
            // A value whose key has no figures is passed over.
            if (MeasurementFigures *m = byKey.value(keyOf(row)))
                m->values.push_back(toDouble(row[6]));
        });
}

// The measurement's values counted by bin, each bin as binsOf() finds it: the same arithmetic
// on the same doubles, the ends clamped into the first and the last bin.
void addHistogram(Database &db, const LineSelection &selection, MeasurementFigures &m)
{
    const HistogramSpan span = histogramSpan(m);
    // For a span of 0 to 10 in 5 bins the width is 2: the value 7 falls into bin 3, and 10 would
    // come out as bin 5, which is clamped to 4.
    const double width = (span.high - span.low) / span.bins;
    // The selection's parameters are numbered from $9, after the eight listed below. Adding or
    // removing one of those means changing this number and the numbers in the SQL too.
    const Where w = whereOf(selection, 9);
    Params params{std::int64_t(m.stepIndex),
                  m.name,
                  m.takenOn,
                  m.units,
                  m.low ? Value(*m.low) : Value(),
                  m.high ? Value(*m.high) : Value(),
                  span.low,
                  width};
    params.insert(params.end(), w.params.begin(), w.params.end());
    // In SQL, NULL = NULL is not true, so a missing limit needs its own test to match a missing
    // limit. n is the number of the parameter that holds the limit.
    auto limit = [](const QString &column, int n) {
        return QStringLiteral(" AND (m.%1 = %2 OR (m.%1 IS NULL AND %2 IS NULL))")
            .arg(column, real(n));
    };
    // The query returns no row for an empty bin, so all of them start at 0.
    m.binCounts.assign(std::size_t(span.bins), 0);
    for (const Row &row : db.query(
             QStringLiteral("SELECT FLOOR((m.value - ") + real(7) + QStringLiteral(") / ") +
                 real(8) +
                 QStringLiteral("), COUNT(*) FROM measurement m WHERE m.step_index = $1"
                                " AND m.name = $2 AND m.taken_on = $3 AND m.units = $4") +
                 limit(QStringLiteral("low_limit"), 5) + limit(QStringLiteral("high_limit"), 6) +
                 QStringLiteral(" AND m.value IS NOT NULL AND") + ofSelectedRuns(w) +
                 QStringLiteral(" GROUP BY 1"),
             params)) {
        const auto bin = std::clamp<std::int64_t>(std::int64_t(toDouble(row[0])), 0, span.bins - 1);
        // Added and not assigned, because clamping can bring several groups into the same end bin.
        m.binCounts[std::size_t(bin)] += double(toInt(row[1]));
    }
}

// Each measurement's least and greatest value in each bucket of the selected runs, numbered in
// the order they started: one pass over the values for every run chart.
void addRunBuckets(Database &db, const LineSelection &selection, LineFigures &f, int buckets)
{
    // Taken from the yield, so lineFigures() must have filled it for this selection. Zero runs
    // would make the query divide by zero.
    const int runs = f.yield.runs;
    if (runs == 0)
        return;
    const Where w = whereOf(selection, 3);
    // Run n goes into bucket (n - 1) * buckets / runs in whole numbers: of 100 runs in 10 buckets,
    // run 37 goes into 36 * 10 / 100 = 3. With fewer runs than buckets each run gets its own. The
    // two parameters here are why the selection's start at $3.
    Params params{std::int64_t(std::min(buckets, runs)), std::int64_t(runs)};
    params.insert(params.end(), w.params.begin(), w.params.end());
    const auto byKey = byKeyOf(f.measurements);
    db.prepare(QStringLiteral("WITH nr AS (SELECT r.run_id, ROW_NUMBER() OVER (ORDER BY"
                              " r.start_utc, r.run_id) AS n FROM run r WHERE") +
               selected(w) + QStringLiteral(") SELECT ") + kMeasurementKey +
               QStringLiteral(", (nr.n - 1) * CAST($1 AS BIGINT) / CAST($2 AS BIGINT),"
                              " MIN(nr.n), MAX(nr.n), MIN(m.value), MAX(m.value)"
                              " FROM measurement m JOIN nr ON nr.run_id = m.run_id"
                              " WHERE m.value IS NOT NULL GROUP BY 1, 2, 3, 4, 5, 6, 7"
                              " ORDER BY 1, 2, 3, 4, 5, 6, 7"))
        ->forEach(params, [&](const Row &row) {
            // The bucket's number, column 6, is not kept: the query's order already appends the
            // buckets from first to last. A bucket in which a measurement has no value gives no
            // entry, so the run numbers in each entry tell where it belongs.
            if (MeasurementFigures *m = byKey.value(keyOf(row)))
                m->runBuckets.push_back(
                    {int(toInt(row[7])), int(toInt(row[8])), toDouble(row[9]), toDouble(row[10])});
        });
}

std::vector<ParetoRow> failedMeasurementsOf(Database &db, const Where &w)
{
    std::vector<ParetoRow> out;
    StepNames steps(db);
    // Grouped without units and limits, unlike the figures, so a measurement whose limits were
    // changed stays one row. The rows come unsorted; paretoOf() orders them.
    for (const Row &row : db.query(
             QStringLiteral("SELECT m.step_index, m.name, m.taken_on, COUNT(*), MIN(m.run_id)"
                            " FROM measurement m WHERE m.outcome IN ('failed', 'error') AND") +
                 ofSelectedRuns(w) + QStringLiteral(" GROUP BY m.step_index, m.name, m.taken_on"),
             w.params))
        out.push_back({false, steps.of(row[4], row[0]),
                       QStringLiteral("%1 on %2").arg(toText(row[1]), toText(row[2])),
                       int(toInt(row[3]))});
    return out;
}

std::vector<ParetoRow> paretoOf(Database &db, const LineSelection &selection, Reading reading)
{
    const Where w = whereOf(selection);
    std::optional<std::vector<ParetoRow>> failed;
    if (reading == Reading::Summary)
        failed = summaryFailedMeasurements(db, selection);
    // An empty optional means that the summary could not answer, and the rows are counted instead.
    // An empty list is an answer and is kept.
    std::vector<ParetoRow> out = failed ? std::move(*failed) : failedMeasurementsOf(db, w);
    // Fixture errors are read from the steps themselves for either reading. Each different text in
    // a step is a row of its own.
    for (const Row &row :
         db.query(QStringLiteral("SELECT s.name, s.fixture_error, COUNT(*) FROM step s"
                                 " JOIN run r ON r.run_id = s.run_id WHERE") +
                      selected(w) +
                      QStringLiteral(" AND s.fixture_error <> '' GROUP BY s.name, s.fixture_error"),
                  w.params))
        out.push_back({true, toText(row[0]), toText(row[1]), int(toInt(row[2]))});
    // Most frequent first. Equal counts are ordered by step and text, since the queries promise no
    // order and the report would otherwise vary between readings.
    std::stable_sort(out.begin(), out.end(), [](const ParetoRow &a, const ParetoRow &b) {
        if (a.count != b.count)
            return a.count > b.count;
        return std::tie(a.step, a.what) < std::tie(b.step, b.what);
    });
    return out;
}

// Units run more than once, interrupted runs included: each run again is a retest.
std::vector<RetestRow> retestsOf(Database &db, const Where &w)
{
    std::vector<RetestRow> out;
    const auto rows = db.query(
        QStringLiteral("WITH sel AS (SELECT r.serial, r.plan_name, r.verdict, r.start_utc,"
                       " r.run_id, COUNT(*) OVER (PARTITION BY r.serial, r.plan_name) AS total"
                       " FROM run r WHERE r.serial <> ''") +
            w.sql +
            QStringLiteral(") SELECT serial, plan_name, verdict, start_utc FROM sel"
                           " WHERE total > 1 ORDER BY serial, plan_name, start_utc, run_id"),
        w.params);
    for (const Row &row : rows) {
        const QString serial = toText(row[0]), plan = toText(row[1]);
        // The rows arrive sorted by serial and plan, so a change in either starts a new unit, with
        // this row as its first run. The first row of all has no unit before it, hence the check
        // for empty.
        if (out.empty() || out.back().serial != serial || out.back().plan != plan)
            out.push_back({serial, plan, {}, toText(row[3]), {}});
        out.back().verdicts << toText(row[2]);
        // Overwritten by each run, so it ends as the start time of the unit's last one.
        out.back().lastUtc = toText(row[3]);
    }
    // Most runs first; being stable, the sort leaves units with equally many in order of serial
    // and plan.
    std::stable_sort(out.begin(), out.end(), [](const RetestRow &a, const RetestRow &b) {
        return a.verdicts.size() > b.verdicts.size();
    });
    return out;
}

} // namespace

std::optional<double> share(int part, int whole)
{
    // 3 of 4 gives 0.75. Without a whole there is no share, which differs from a share of 0.
    return whole > 0 ? std::optional<double>(double(part) / whole) : std::nullopt;
}

HistogramSpan histogramSpan(const MeasurementFigures &m)
{
    // A span already set goes with counts made for it, so it is not worked out again.
    if (m.binSpan)
        return *m.binSpan;
    // The infinities give way to the first real value or limit. They remain only where there is
    // neither.
    double low = m.minimum.value_or(INFINITY), high = m.maximum.value_or(-INFINITY);
    for (const double v : m.values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // The limits widen the range, so they lie within the chart even when no value comes near them.
    for (const auto &limit : {m.low, m.high})
        if (limit) {
            low = std::min(low, *limit);
            high = std::max(high, *limit);
        }
    const int count = m.values.empty() ? m.count : int(m.values.size());
    // The square root of the count, held between 5 and 40: 9 values give 5 bins, 100 give 10 and
    // 10000 give 40.
    const int bins = std::clamp(int(std::sqrt(double(count))), 5, 40);
    if (!std::isfinite(low))
        return {0, 1, bins};
    // Values from 2 to 4 are padded by 0.1, to 1.9 and 4.1. Where all are equal the pad comes from
    // their size but is at least 0.5: 3 gives 2.5 to 3.5 and 100 gives 95 to 105. The span thus
    // keeps a width that addHistogram() can divide by.
    const double pad = high > low ? (high - low) * 0.05 : std::max(std::abs(low) * 0.05, 0.5);
    return {low - pad, high + pad, bins};
}

void addCharts(Database &db, const LineSelection &selection, LineFigures &figures, int buckets,
               Reading reading)
{
    const bool summary = reading == Reading::Summary && summaryKept(db);
    // The summary is tried for each measurement separately, so one histogram may come from it and
    // the next from the rows. Measurements without values get none.
    for (MeasurementFigures &m : figures.measurements)
        if (m.count > 0 && !(summary && addSummaryHistogram(db, selection, m)))
            addHistogram(db, selection, m);
    // One attempt for all run charts together: if the summary declines, every chart is read from
    // the rows.
    if (!(summary && addSummaryRunBuckets(db, selection, figures, buckets)))
        addRunBuckets(db, selection, figures, buckets);
}

LineFigures lineFigures(Database &db, const LineSelection &selection, bool values, Reading reading)
{
    const Where w = whereOf(selection);
    // Lowered here once, so that the measurements and the Pareto rows below both go by the rows
    // when no summary is kept.
    if (reading == Reading::Summary && !summaryKept(db))
        reading = Reading::RowsOnly;
    LineFigures f;
    f.yield = yieldOf(db, w);
    std::optional<std::vector<MeasurementFigures>> summed;
    if (reading == Reading::Summary)
        summed = summaryMeasurements(db, selection);
    f.measurements = summed ? std::move(*summed) : measurementsOf(db, w);
    // Needs the measurements in place, since values are added only to figures that exist.
    if (values)
        addValues(db, w, f.measurements);
    f.pareto = paretoOf(db, selection, reading);
    f.retests = retestsOf(db, w);
    return f;
}

std::vector<HistoryRun> serialHistory(Database &db, const LineSelection &selection)
{
    const Where w = whereOf(selection);
    std::vector<HistoryRun> runs;
    // Holds positions and not pointers, because the vector still grows while the map is filled.
    QHash<QString, std::size_t> index;
    for (const Row &row : db.query(
             QStringLiteral("SELECT r.run_id, r.start_utc, r.station, r.operator_name,"
                            " r.plan_name, r.attempt, r.verdict, r.verdict_reason, r.duration_s"
                            " FROM run r WHERE 1 = 1") +
                 w.sql + QStringLiteral(" ORDER BY r.start_utc, r.run_id"),
             w.params)) {
        // Inserted before the run is added: the size at this point is the place the run is about
        // to take.
        index.insert(toText(row[0]), runs.size());
        runs.push_back({toText(row[0]),
                        toText(row[1]),
                        toText(row[2]),
                        toText(row[3]),
                        toText(row[4]),
                        int(toInt(row[5])),
                        toText(row[6]),
                        toText(row[7]),
                        toDouble(row[8]),
                        {}});
    }
    // Attaches a failure to its run by the run's id in column 0, which both queries below must
    // select first. A run that is not listed is skipped.
    auto note = [&](const Row &row, const QString &text) {
        if (const auto it = index.constFind(toText(row[0])); it != index.constEnd())
            runs[*it].failures << text;
    };
    // Each run's failed measurements come first, in the order of the plan, and its fixture errors
    // after them, because the second query runs later.
    for (const Row &row :
         db.query(QStringLiteral("SELECT m.run_id, s.name, m.name, m.taken_on") + kMeasurementJoin +
                      QStringLiteral(" m.outcome IN ('failed', 'error')") + w.sql +
                      QStringLiteral(" ORDER BY m.step_index, m.measurement_index"),
                  w.params))
        note(row,
             QStringLiteral("%1: %2 on %3").arg(toText(row[1]), toText(row[2]), toText(row[3])));
    for (const Row &row :
         db.query(QStringLiteral("SELECT s.run_id, s.name, s.fixture_error FROM step s"
                                 " JOIN run r ON r.run_id = s.run_id WHERE s.fixture_error <> ''") +
                      w.sql + QStringLiteral(" ORDER BY s.step_index"),
                  w.params))
        note(row, QStringLiteral("%1: fixture error: %2").arg(toText(row[1]), toText(row[2])));
    return runs;
}

} // namespace results
