/*
 * Works out the line report's figures from the summary tables, which hold counts, sums and
 * extremes per day, hour or month, instead of from single values. Each query starts in
 * summaryWhere, which turns the selection into SQL or gives up when whole periods cannot express
 * it; the public functions then return nullopt or false. The measurements come first: the
 * histogram needs their minimum and maximum, and the run charts need the report's measurement list
 * and run count already filled.
 */
#include "summary_figures.h"

#include "figure_parts.h"
#include "line_summary.h"
#include "schema.h"

#include <algorithm>
#include <cmath>

namespace results {
namespace {

// The summary's key columns under the alias s, the limits NULL where the measurement has none,
// as keyOf() reads a row.
const QString kKey =
    QStringLiteral("s.step_index, s.name, s.taken_on, s.units, CASE WHEN s.has_low = 1 THEN"
                   " s.low_limit END, CASE WHEN s.has_high = 1 THEN s.high_limit END");
// The key as stored, for grouping and sorting: a missing limit is told by its flag, with a number
// in the limit's column, where kKey turns it into NULL.
const QString kKeyColumns = QStringLiteral(
    "s.step_index, s.name, s.taken_on, s.units, s.low_limit, s.has_low, s.high_limit, s.has_high");

struct Period {
    QString column; // under the alias s
    int length;     // the start's first characters
    QString rest;   // what a bound on the period's start has after them
};
const QString kHourRest = QStringLiteral(":00:00.000Z");
const QString kDayRest = QStringLiteral("T00:00:00.000Z");
// A bound fits a period when its first characters plus the rest give the whole bound again: for
// the month, "2024-05" and "-01T00:00:00.000Z" make "2024-05-01T00:00:00.000Z".
const Period kDay{QStringLiteral("s.day_utc"), 10, kDayRest};
const Period kMonth{QStringLiteral("s.month_utc"), 7, QStringLiteral("-01T00:00:00.000Z")};

// A run chart's buckets of whole periods: runs per period from summary_runs' hours (a text
// compared with a period's start compares as its period does), extremes from a table per period.
struct ChartPeriods {
    Period runs;
    QString runsPeriod;
    QString extremes;
    Period extremesPeriod;
};
// Day buckets still filter on the hour column, with a ten-character start: "2024-05-03T07" sorts
// after "2024-05-03" and before "2024-05-04", so it falls within its day.
const ChartPeriods kChartDays{{QStringLiteral("s.hour_utc"), 10, kDayRest},
                              QStringLiteral("SUBSTR(s.hour_utc, 1, 10)"),
                              QStringLiteral("summary_measurement"),
                              kDay};
const ChartPeriods kChartHours{{QStringLiteral("s.hour_utc"), 13, kHourRest},
                               QStringLiteral("s.hour_utc"),
                               QStringLiteral("summary_extreme"),
                               {QStringLiteral("s.hour_utc"), 13, kHourRest}};

// The selection on the summary's rows (alias s), its parameters numbered from `first`; none for
// one board, or a bound inside a period.
std::optional<Where> summaryWhere(const LineSelection &selection, const Period &p, int first)
{
    // The summary adds boards together, so one board's share cannot be taken out of it.
    if (!selection.serial.isEmpty())
        return std::nullopt;
    Where w;
    auto add = [&](const QString &test, const QString &value) {
        // The number is worked out before the value is pushed, so the first value gets $first:
        // with first = 10, a plan becomes $10 and the bound after it $11.
        w.sql += QStringLiteral(" AND %1 $%2").arg(test).arg(first + int(w.params.size()));
        w.params.push_back(value);
    };
    if (!selection.plan.isEmpty())
        add(QStringLiteral("s.plan_name ="), selection.plan);
    // The start is inclusive and the end exclusive, so adjoining selections share no period.
    for (const auto &[bound, test] : {std::pair{selection.fromUtc, QStringLiteral(" >=")},
                                      std::pair{selection.beforeUtc, QStringLiteral(" <")}}) {
        if (bound.isEmpty())
            continue;
        const QString start = bound.left(p.length);
        // A day's row cannot be split: the bound "2024-05-03T12:00:00.000Z" gives the start
        // "2024-05-03", which with the day's rest is midnight, not noon, so the summary is not
        // used.
        if (bound != start + p.rest)
            return std::nullopt;
        add(p.column + test, start);
    }
    return w;
}

// Equal bins of `width` counted from `origin`, where bin 0 starts; `grid` is the number under
// which summary_bin stores the counts.
struct Grid {
    double origin = 0;
    double width = 1;
    std::int64_t grid = 0;
};

// The grids m's values are counted on, coarsest first.
std::vector<Grid> gridsOf(Database &db, const MeasurementFigures &m)
{
    std::vector<Grid> grids;
    // A measurement with both limits has grid 0 alone; one that lacks a limit may have several, as
    // its values have no fixed range to divide.
    for (const Row &row : db.query(
             QStringLiteral("SELECT %1, %2, g.grid FROM summary_grid g WHERE g.grid = 0 OR"
                            " %3 IS NULL OR %4 IS NULL ORDER BY g.grid")
                 .arg(gridOrigin(real(1), real(2)),
                      gridWidth(real(1), real(2), QStringLiteral("g.parts")), real(1), real(2)),
             {m.low ? Value(*m.low) : Value(), m.high ? Value(*m.high) : Value()}))
        grids.push_back({toDouble(row[0]), toDouble(row[1]), toInt(row[2])});
    return grids;
}

double fineBin(const Grid &g, double v)
{
    // Floor, not a cast, keeps the bins below the origin apart: -0.5 widths is bin -1, where
    // truncation would put it in bin 0. The result stays a double so that gridFor can test its
    // size before it is made an integer.
    return std::floor((v - g.origin) / g.width);
}

// The coarsest grid with at least four fine bins to a bin (two at the least) whose reach holds
// every value.
std::optional<Grid> gridFor(const std::vector<Grid> &grids, const MeasurementFigures &m,
                            double binWidth)
{
    // Each grid is tried at four fine bins before any is tried at two. For a bin width of 1.0, a
    // grid of width 0.3 fails at four (1.2) and passes at two (0.6), but a grid of 0.25 would be
    // taken first.
    for (const int fineBins : {4, 2})
        for (const Grid &g : grids)
            if (g.width * fineBins <= binWidth &&
                std::abs(fineBin(g, *m.minimum)) < kSummaryBinReach &&
                std::abs(fineBin(g, *m.maximum)) < kSummaryBinReach)
                return g;
    return std::nullopt;
}

} // namespace

bool summaryKept(Database &db)
{
    // An older database lacks the tables that the queries below read.
    return schemaVersion(db) >= kSummarySchema;
}

std::optional<std::vector<MeasurementFigures>> summaryMeasurements(Database &db,
                                                                   const LineSelection &selection)
{
    const auto w = summaryWhere(selection, kDay, 1);
    // Nullopt means that the summary cannot answer this selection; an empty vector means that it
    // can, and nothing matched.
    if (!w)
        return std::nullopt;
    std::vector<MeasurementFigures> out;
    StepNames steps(db);
    // The mean is the total sum over the total count, so days weigh by their values: 2 values
    // summing to 10 and 3 summing to 20 give 30 / 5 = 6, not the mean of the two days' means.
    // NULLIF makes it NULL where there are no values. measurementOf takes the whole row, so the
    // order of the columns matters.
    for (const Row &row : db.query(
             QStringLiteral("SELECT ") + kKey +
                 QStringLiteral(
                     ", SUM(s.value_count), SUM(s.value_sum) / NULLIF(SUM(s.value_count),"
                     " 0), SUM(s.square_sum), SUM(s.failed), MIN(s.first_run_id),"
                     " MIN(s.least), MAX(s.greatest) FROM summary_measurement s"
                     " WHERE 1 = 1") +
                 w->sql + QStringLiteral(" GROUP BY ") + kKeyColumns +
                 QStringLiteral(" ORDER BY s.step_index, MIN(s.first_index), s.name, s.taken_on"),
             w->params))
        out.push_back(measurementOf(row, steps));
    return out;
}

std::optional<std::vector<ParetoRow>> summaryFailedMeasurements(Database &db,
                                                                const LineSelection &selection)
{
    const auto w = summaryWhere(selection, kDay, 1);
    if (!w)
        return std::nullopt;
    std::vector<ParetoRow> out;
    StepNames steps(db);
    // Units and limits are left out of the grouping, so a measurement whose limits changed is
    // still one row. The step's name is looked up in the failing run with the lowest id.
    for (const Row &row :
         db.query(QStringLiteral("SELECT s.step_index, s.name, s.taken_on, SUM(s.failed),"
                                 " MIN(s.first_failed_run_id) FROM summary_measurement s"
                                 " WHERE s.failed > 0") +
                      w->sql + QStringLiteral(" GROUP BY s.step_index, s.name, s.taken_on"),
                  w->params))
        out.push_back({false, steps.of(row[4], row[0]),
                       QStringLiteral("%1 on %2").arg(toText(row[1]), toText(row[2])),
                       int(toInt(row[3]))});
    return out;
}

bool addSummaryHistogram(Database &db, const LineSelection &selection, MeasurementFigures &m)
{
    // Bins are kept by month, so both bounds must be month starts. The selection's parameters
    // start at $10, after the nine for the key and the grid.
    const auto w = summaryWhere(selection, kMonth, 10);
    if (!w || !m.minimum || !m.maximum)
        return false;
    m.binSpan.reset();
    const HistogramSpan span = histogramSpan(m);
    const auto grid = gridFor(gridsOf(db, m), m, (span.high - span.low) / span.bins);
    if (!grid)
        return false;
    // The bins of whole fine bins from the one holding the span's low end, as many as cover it.
    const auto first = std::int64_t(fineBin(*grid, span.low));
    // Rounded up so that the bins reach the span's high end: with the low end in fine bin 3, the
    // high end in 45 and 10 bins, 43 / 10 gives 5 fine bins to a bin, which covers fine bins 3 to
    // 52.
    const auto fineBins = std::int64_t(
        std::ceil(double(std::int64_t(fineBin(*grid, span.high)) - first + 1) / span.bins));
    // The order must match $1 to $9 below. A missing limit is sent as 0 with its flag at 0, not as
    // NULL, since NULL equals nothing in SQL and no row would match.
    Params params{std::int64_t(m.stepIndex),
                  m.name,
                  m.takenOn,
                  m.units,
                  m.low.value_or(0),
                  std::int64_t(m.low ? 1 : 0),
                  m.high.value_or(0),
                  std::int64_t(m.high ? 1 : 0),
                  grid->grid};
    params.insert(params.end(), w->params.begin(), w->params.end());
    m.binCounts.assign(std::size_t(span.bins), 0);
    for (const Row &row :
         db.query(QStringLiteral("SELECT s.bin, SUM(s.value_count) FROM summary_bin s"
                                 " WHERE s.step_index = $1 AND s.name = $2 AND s.taken_on = $3"
                                 " AND s.units = $4 AND s.low_limit = %1 AND s.has_low = $6"
                                 " AND s.high_limit = %2 AND s.has_high = $8 AND s.grid = $9")
                          .arg(real(5), real(7)) +
                      w->sql + QStringLiteral(" GROUP BY s.bin"),
                  params)) {
        // With first = 3 and 5 fine bins to a bin, fine bin 20 goes to bin (20 - 3) / 5 = 3.
        // Values outside the span are counted in the first or last bin, so none is lost.
        const auto bin =
            std::clamp<std::int64_t>((toInt(row[0]) - first) / fineBins, 0, span.bins - 1);
        m.binCounts[std::size_t(bin)] += double(toInt(row[1]));
    }
    // The span is moved to the edges really counted, which can be wider than the one asked for: at
    // origin 0 and width 0.1, the example above runs from 0.3 to 5.3.
    m.binSpan =
        HistogramSpan{grid->origin + double(first) * grid->width,
                      grid->origin + double(first + fineBins * span.bins) * grid->width, span.bins};
    return true;
}

namespace {

// The run charts in buckets of whole periods, if there are as many periods of runs as buckets.
bool addBucketsOf(Database &db, const LineSelection &selection, LineFigures &f, int buckets,
                  const ChartPeriods &periods)
{
    // Two conditions, because runs and extremes come from different tables, whose period columns
    // may differ; each serves its own query, so both number from $1.
    const auto w = summaryWhere(selection, periods.runs, 1);
    const auto we = summaryWhere(selection, periods.extremesPeriod, 1);
    if (!w || !we)
        return false;
    struct Runs {
        QString period;
        int runs;
    };
    std::vector<Runs> byPeriod;
    int runs = 0;
    for (const Row &row :
         db.query(QStringLiteral("SELECT %1, SUM(s.runs) FROM summary_runs s WHERE 1 = 1")
                          .arg(periods.runsPeriod) +
                      w->sql + QStringLiteral(" GROUP BY 1 ORDER BY 1"),
                  w->params)) {
        byPeriod.push_back({toText(row[0]), int(toInt(row[1]))});
        runs += byPeriod.back().runs;
    }
    const int count = std::min(buckets, runs);
    // The summary must count the same runs as the report, or the buckets' run numbers would not
    // fit it. With at least as many periods as buckets, no bucket stays empty. Nothing in `f` has
    // changed yet, so the caller can try other periods.
    if (runs != f.yield.runs || count == 0 || int(byPeriod.size()) < count)
        return false;
    // Whole periods to a bucket, as evenly as they go; each bucket's runs numbered on from the
    // last.
    QHash<QString, std::size_t> bucketOf;
    std::vector<MeasurementFigures::Bucket> frame(static_cast<std::size_t>(count));
    int before = 0;
    for (std::size_t i = 0; i < byPeriod.size(); ++i) {
        // Five periods in two buckets go to 0, 0, 0, 1, 1. The product is taken in 64 bits so that
        // it cannot overflow an int.
        const auto b = std::size_t(std::int64_t(i) * count / std::int64_t(byPeriod.size()));
        // Runs are numbered from 1, so 0 marks a bucket not yet begun. If those five periods hold
        // 4, 3, 5, 2 and 6 runs, the buckets span runs 1 to 12 and 13 to 20.
        if (frame[b].firstRun == 0)
            frame[b].firstRun = before + 1;
        before += byPeriod[i].runs;
        frame[b].lastRun = before;
        bucketOf.insert(byPeriod[i].period, b);
    }
    const auto byKey = byKeyOf(f.measurements);
    for (MeasurementFigures &m : f.measurements)
        m.runBuckets.clear();
    MeasurementFigures *last = nullptr;
    std::size_t lastBucket = 0;
    const QString period = periods.extremesPeriod.column;
    // Rows without values are left out, so both extremes are numbers. Sorting by key and then
    // period puts the rows of one measurement's bucket next to each other, which the merging below
    // relies on.
    db.prepare(QStringLiteral("SELECT ") + kKey +
               QStringLiteral(", %1, MIN(s.least), MAX(s.greatest) FROM %2 s"
                              " WHERE s.least IS NOT NULL")
                   .arg(period, periods.extremes) +
               we->sql + QStringLiteral(" GROUP BY ") + kKeyColumns + QStringLiteral(", ") +
               period + QStringLiteral(" ORDER BY ") + kKeyColumns + QStringLiteral(", ") + period)
        ->forEach(we->params, [&](const Row &row) {
            // A key that the report's measurements do not hold is passed over.
            MeasurementFigures *m = byKey.value(keyOf(row));
            if (!m)
                return;
            const std::size_t b = bucketOf.value(toText(row[6]));
            const double low = toDouble(row[7]), high = toDouble(row[8]);
            // Another period of the bucket added last: only its extremes widen, as the run numbers
            // already cover the whole bucket.
            if (m == last && b == lastBucket && !m->runBuckets.empty()) {
                auto &bucket = m->runBuckets.back();
                bucket.low = std::min(bucket.low, low);
                bucket.high = std::max(bucket.high, high);
                return;
            }
            // A bucket is added only where the measurement has values, so a measurement may have
            // fewer buckets than the frame.
            m->runBuckets.push_back({frame[b].firstRun, frame[b].lastRun, low, high});
            last = m;
            lastBucket = b;
        });
    return true;
}

} // namespace

bool addSummaryRunBuckets(Database &db, const LineSelection &selection, LineFigures &f, int buckets)
{
    // Days are tried first, as they need fewer rows. Three days cannot fill 50 buckets, but their
    // hours, up to 72, may; if those are too few as well, the result is false and `f` is
    // unchanged.
    return addBucketsOf(db, selection, f, buckets, kChartDays) ||
           addBucketsOf(db, selection, f, buckets, kChartHours);
}

} // namespace results
