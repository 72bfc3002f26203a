// The line report's figures from the line's PostgreSQL equal those from the station's SQLite
// file for the same runs: the same queries on both databases.
#include "generated_runs.h"
#include "line_figures.h"
#include "line_server.h"
#include "reduced_charts_check.h"
#include "run_sync.h"
#include "sqlite_database.h"
#include "summary_check.h"

#include <tuple>

namespace results {
namespace {

// Aggregates over reals may differ in their last bits between the two databases' sums.
void expectClose(const std::optional<double> &a, const std::optional<double> &b,
                 const std::string &what)
{
    // From here on both have a value or neither has, so testing a alone is enough before both are
    // dereferenced.
    ASSERT_EQ(a.has_value(), b.has_value()) << what;
    if (a)
        expectNear(*a, *b, what);
}

// Counts, names, limits and single values must be equal exactly. Mean, deviation and cpk are
// computed from sums, which may add up in a different order on each database, and so get a
// tolerance.
void expectSameFigures(const LineFigures &s, const LineFigures &l)
{
    EXPECT_EQ(s.yield.units, l.yield.units);
    EXPECT_EQ(s.yield.firstPassUnits, l.yield.firstPassUnits);
    EXPECT_EQ(s.yield.finalPassUnits, l.yield.finalPassUnits);
    EXPECT_EQ(s.yield.runs, l.yield.runs);
    EXPECT_EQ(s.yield.passedRuns, l.yield.passedRuns);
    EXPECT_EQ(s.yield.interruptedRuns, l.yield.interruptedRuns);
    EXPECT_EQ(s.yield.passedByAttempt, l.yield.passedByAttempt);
    // Stops this helper when the sizes differ, since the loop uses one index for both lists. The
    // same holds for the retests below.
    ASSERT_EQ(s.measurements.size(), l.measurements.size());
    for (std::size_t i = 0; i < s.measurements.size(); ++i) {
        const MeasurementFigures &a = s.measurements[i], &b = l.measurements[i];
        // Names the measurement in each failure message, as the index alone would not tell which
        // one differs.
        const std::string what =
            (a.step + QLatin1Char('/') + a.name + QLatin1Char('/') + a.takenOn).toStdString();
        EXPECT_EQ(a.step, b.step) << what;
        EXPECT_EQ(a.name, b.name) << what;
        EXPECT_EQ(a.takenOn, b.takenOn) << what;
        EXPECT_EQ(a.units, b.units) << what;
        EXPECT_EQ(a.low, b.low) << what;
        EXPECT_EQ(a.high, b.high) << what;
        EXPECT_EQ(a.count, b.count) << what;
        EXPECT_EQ(a.failed, b.failed) << what;
        expectNear(a.mean, b.mean, what);
        expectNear(a.sd, b.sd, what);
        expectClose(a.cpk, b.cpk, what);
        EXPECT_EQ(a.values, b.values) << what;
    }
    expectSamePareto(s.pareto, l.pareto);
    ASSERT_EQ(s.retests.size(), l.retests.size());
    for (std::size_t i = 0; i < s.retests.size(); ++i) {
        EXPECT_EQ(s.retests[i].serial, l.retests[i].serial);
        EXPECT_EQ(s.retests[i].verdicts, l.retests[i].verdicts);
        EXPECT_EQ(s.retests[i].firstUtc, l.retests[i].firstUtc);
        EXPECT_EQ(s.retests[i].lastUtc, l.retests[i].lastUtc);
    }
}

using LineFiguresServerTest = LineServerTest;

// Declared ahead because the chart test uses it before its definition at the end.
void expectSameCharts(const LineFigures &a, const LineFigures &b);

TEST_F(LineFiguresServerTest, TheServerGivesTheStationsFiguresForTheSameRuns)
{
    SqliteDatabase station(stationFile("station"));
    line_test::writeGeneratedRuns(station, 0, 100, QStringLiteral("station-a"));
    auto db = line();
    // 3400 measurements in one transaction: more than one statement's worth of rows.
    ASSERT_EQ(syncRuns(station, *db).failure, QString());
    // Filled in by position as plan, start, end and serial, an empty one meaning no restriction.
    // The cases are all runs, one plan, a window of an hour and a half, and a plan that matches
    // nothing, for which both databases must give the same empty figures.
    const std::vector<LineSelection> selections{
        {},
        {QStringLiteral("default"), QString(), QString(), QString()},
        {QString(), QStringLiteral("2026-01-01T00:30:00.000Z"),
         QStringLiteral("2026-01-01T02:00:00.000Z"), QString()},
        {QStringLiteral("no such plan"), QString(), QString(), QString()},
    };
    for (const LineSelection &selection : selections) {
        SCOPED_TRACE(selection.plan.toStdString() + " " + selection.fromUtc.toStdString());
        const LineFigures fromStation = lineFigures(station, selection, true);
        const LineFigures fromLine = lineFigures(*db, selection, true);
        expectSameFigures(fromStation, fromLine);
        // Two empty results would also be equal, so the selections without a plan must be seen to
        // find runs, failures and retests.
        if (selection.plan.isEmpty()) {
            EXPECT_GT(fromLine.yield.runs, 0);
            EXPECT_FALSE(fromLine.pareto.empty()); // the failing runs are there
            EXPECT_FALSE(fromLine.retests.empty());
        }
    }
    // One board's history.
    const LineSelection board{QString(), QString(), QString(), QStringLiteral("SN000008")};
    const auto a = serialHistory(station, board), b = serialHistory(*db, board);
    // A fixed number, so that the loop below cannot pass by comparing two empty histories.
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Entries are compared by position, so both databases must return the board's runs in the
        // same order.
        EXPECT_EQ(a[i].runId, b[i].runId);
        EXPECT_EQ(a[i].verdict, b[i].verdict);
        EXPECT_EQ(a[i].failures, b[i].failures);
        expectClose(a[i].seconds, b[i].seconds, "seconds");
    }
}

// The charts reduced by the server, against every value it holds, and equal to the station's.
TEST_F(LineFiguresServerTest, TheServerReducesTheChartsAsTheStationDoes)
{
    SqliteDatabase station(stationFile("station"));
    line_test::writeGeneratedRuns(station, 0, 100, QStringLiteral("station-a"));
    auto db = line();
    ASSERT_EQ(syncRuns(station, *db).failure, QString());
    // Each number of buckets is checked against the values held by the server itself; the
    // comparison with the station follows below.
    for (const int buckets : {5, 7, 300})
        expectChartsOfEveryValue(*db, {}, buckets);
    // Five hours of runs: the run charts of five buckets from the summary's hours, of seven from
    // the rows.
    for (const int buckets : {5, 7}) {
        SCOPED_TRACE(buckets);
        // The figures come first because addCharts() adds its bins and buckets to the measurements
        // already in them, and it is given the same selection. Five hours in five buckets make
        // whole hours, while seven make about 43 minutes each, which do not fall on the hours.
        LineFigures a = lineFigures(station, {}), b = lineFigures(*db, {});
        addCharts(station, {}, a, buckets);
        addCharts(*db, {}, b, buckets);
        expectSameCharts(a, b);
    }
}

// The line's summary, kept by the sync, answers as the line's rows and as the station's summary.
TEST_F(LineFiguresServerTest, TheServerKeepsTheSummaryAsTheStationDoes)
{
    SqliteDatabase station(stationFile("station"));
    line_test::writeGeneratedRuns(station, 0, 100, QStringLiteral("station-a"));
    auto db = line();
    SyncOptions options;
    // A batch of seven runs can end in the middle of an hour, so a later batch has to add to an
    // hour of the summary that an earlier one began.
    options.runsPerTransaction = 7; // batches across hours
    ASSERT_EQ(syncRuns(station, *db, options).failure, QString());
    EXPECT_EQ(summaryTotals(*db), rowTotals(*db));
    // Starts on a whole hour and has no end, so the hours before it must be left out of the
    // summary's answer.
    const LineSelection later{QString(), QStringLiteral("2026-01-01T02:00:00.000Z"), QString(),
                              QString()};
    for (const int buckets : {1, 5}) // a day's bucket; an hour's
        expectSummaryAsRows(*db, {}, {}, buckets);
    expectSummaryAsRows(*db, later, {false, false, true}, 3);
    expectSameMeasurements(*summaryMeasurements(*db, {}), *summaryMeasurements(station, {}));
}

// Compares only what addCharts() fills in, without a tolerance: the station and the server must
// choose the same bins and the same buckets. Each size is asserted before its loop, because one
// index is used for both sides.
void expectSameCharts(const LineFigures &a, const LineFigures &b)
{
    ASSERT_EQ(a.measurements.size(), b.measurements.size());
    for (std::size_t i = 0; i < a.measurements.size(); ++i) {
        EXPECT_EQ(a.measurements[i].binCounts, b.measurements[i].binCounts);
        const auto &x = a.measurements[i].binSpan, &y = b.measurements[i].binSpan;
        // A measurement may have no span of bins; then both sides must lack it and the edges are
        // not compared.
        ASSERT_EQ(x.has_value(), y.has_value());
        if (x) {
            EXPECT_EQ(std::tie(x->low, x->high, x->bins), std::tie(y->low, y->high, y->bins));
        }
        ASSERT_EQ(a.measurements[i].runBuckets.size(), b.measurements[i].runBuckets.size());
        for (std::size_t k = 0; k < a.measurements[i].runBuckets.size(); ++k) {
            const auto &x = a.measurements[i].runBuckets[k], &y = b.measurements[i].runBuckets[k];
            // std::tie compares the four members as one, so a bucket must match in its runs and in
            // its range together.
            EXPECT_EQ(std::tie(x.firstRun, x.lastRun, x.low, x.high),
                      std::tie(y.firstRun, y.lastRun, y.low, y.high));
        }
    }
}

} // namespace
} // namespace results
