// The line report's figures against numbers worked out by hand on a small line: six boards on
// plan P (retests, a fixture error, an interrupted run), a run without a serial, one run on
// another plan.
#include "generated_runs.h"
#include "line_figures.h"
#include "line_fixture.h"
#include "line_summary.h"
#include "qt_printers.h"
#include "reduced_charts_check.h"
#include "run_store.h"
#include "sqlite_database.h"
#include "summary_check.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace results {
namespace {

using board_test::Verdict;
using line_fixture::Taken;

struct LineRun {
    const char *serial;
    double offset, rms, enob;
    bool noiseFixtureError = false;
    bool interrupted = false;
    const char *plan = "P";
    const char *day = "2027-01-02";
};

// offset: limits -2 .. 2; rms: at most 1; enob: at least 10.
const LineRun kLine[] = {
    {"A", 0.0, 0.5, 11},                                  // passed
    {"B", 2.5, 0.5, 11},                                  // offset fails
    {"B", 0.5, 0.5, 11},                                  // passed at attempt 2
    {"C", -0.5, 1.2, 11},                                 // rms fails
    {"C", 0.0, 1.1, 11},                                  // rms fails again: never passes
    {"D", 1.0, 0.6, 11},                                  // passed
    {"D", 0.5, 0.6, 9.5},                                 // enob fails on the retest
    {"E", -1.0, 0, 11, true},                             // the noise step's fixture error: no rms
    {"E", 0.0, 0.5, 11},                                  // passed at attempt 2
    {"F", 100, 100, 100, false, true},                    // interrupted: in no figure
    {"F", 0.5, 0.5, 11},                                  // passed: F's first attempt that counts
    {"", -0.5, 0.5, 11, false, false, "P", "2027-01-05"}, // no serial: counts by run only
    {"A", 0.0, 0.5, 11, false, false, "Q"},               // another plan
};

class LineFiguresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunWriter writer(db);
        int minute = 0;
        for (const LineRun &l : kLine) {
            const QString start = QStringLiteral("%1T10:%2:00.000Z")
                                      .arg(QLatin1String(l.day))
                                      .arg(minute, 2, 10, QLatin1Char('0'));
            std::vector<Taken> taken{{QStringLiteral("offset"), QStringLiteral("offsetLsb"),
                                      QStringLiteral("input 0"), l.offset, -2.0, 2.0},
                                     {QStringLiteral("noise"), QStringLiteral("rms"),
                                      QStringLiteral("input 0"), l.rms, std::nullopt, 1.0},
                                     {QStringLiteral("sine"), QStringLiteral("enob"),
                                      QStringLiteral("input 0"), l.enob, 10.0, std::nullopt}};
            std::vector<std::pair<QString, QString>> errors;
            if (l.noiseFixtureError)
                errors.push_back({QStringLiteral("noise"), QStringLiteral("no signal")});
            auto r = line_fixture::lineRun(QString::fromLatin1(l.serial), start, taken, errors,
                                           QString::fromLatin1(l.plan));
            if (l.interrupted)
                r.verdict = Verdict::Interrupted;
            writer.write({&r,
                          QStringLiteral("run-%1").arg(minute),
                          QStringLiteral("st"),
                          QStringLiteral("op"),
                          0,
                          {}});
            ++minute;
        }
    }

    const MeasurementFigures &measurement(const LineFigures &f, const char *name)
    {
        for (const MeasurementFigures &m : f.measurements)
            if (m.name == QLatin1String(name))
                return m;
        throw std::runtime_error(name);
    }

    QTemporaryDir dir;
    SqliteDatabase db{dir.filePath(QStringLiteral("line.sqlite"))};
    const LineSelection planP{QStringLiteral("P"), {}, {}, {}};
};

TEST_F(LineFiguresTest, YieldsCountFirstAndLastAttemptsPerBoardAndEveryRun)
{
    const LineYield y = lineFigures(db, planP).yield;
    EXPECT_EQ(y.units, 6);          // A B C D E F
    EXPECT_EQ(y.firstPassUnits, 3); // A, D, F (its interrupted run does not count)
    EXPECT_EQ(y.finalPassUnits, 4); // A, B, E, F (D failed its retest, C never passed)
    EXPECT_EQ(y.runs, 11);          // 12 on P, less the interrupted one
    EXPECT_EQ(y.passedRuns, 6);     // A1 B2 D1 E2 F2 and the run without a serial
    EXPECT_EQ(y.interruptedRuns, 1);
    EXPECT_EQ(y.passedByAttempt, (std::vector<int>{3, 2})); // A D F at 1; B E at 2
    EXPECT_DOUBLE_EQ(*share(y.firstPassUnits, y.units), 0.5);
}

TEST_F(LineFiguresTest, CapabilityAgainstTwoLimitsOneAndNone)
{
    const LineFigures f = lineFigures(db, planP);
    ASSERT_EQ(f.measurements.size(), 3u);
    EXPECT_EQ(f.measurements[0].name, QStringLiteral("offsetLsb")) << "in the plan's order";

    // offset: 11 values summing to 3, squares to 9.5; limits -2 and 2, the nearer is 2.
    const MeasurementFigures &offset = measurement(f, "offsetLsb");
    const double offsetSd = std::sqrt((9.5 - 9.0 / 11) / 10);
    EXPECT_EQ(offset.count, 11);
    EXPECT_NEAR(offset.mean, 3.0 / 11, 1e-12);
    EXPECT_NEAR(offset.sd, offsetSd, 1e-12);
    EXPECT_NEAR(*offset.cpk, (2 - 3.0 / 11) / (3 * offsetSd), 1e-12);
    EXPECT_EQ(offset.failed, 1);

    // rms, upper limit 1 only: 10 values (E's first run took none), sum 6.5, squares 4.87.
    const MeasurementFigures &rms = measurement(f, "rms");
    const double rmsSd = std::sqrt((4.87 - 10 * 0.65 * 0.65) / 9);
    EXPECT_EQ(rms.count, 10);
    EXPECT_NEAR(rms.mean, 0.65, 1e-12);
    EXPECT_NEAR(rms.sd, rmsSd, 1e-12);
    EXPECT_NEAR(*rms.cpk, (1.0 - 0.65) / (3 * rmsSd), 1e-12);
    EXPECT_FALSE(rms.low);

    // enob, lower limit 10 only: ten 11s and a 9.5.
    const MeasurementFigures &enob = measurement(f, "enob");
    const double enobMean = 119.5 / 11;
    const double enobSd = std::sqrt((1300.25 - 119.5 * 119.5 / 11) / 10);
    EXPECT_NEAR(enob.mean, enobMean, 1e-12);
    EXPECT_NEAR(enob.sd, enobSd, 1e-9);
    EXPECT_NEAR(*enob.cpk, (enobMean - 10) / (3 * enobSd), 1e-9);

    for (const MeasurementFigures &m : f.measurements)
        EXPECT_TRUE(m.fewValues()) << m.name.toStdString() << ": fewer than 30 values";
}

TEST_F(LineFiguresTest, ParetoOfFailedMeasurementsAndFixtureErrorsMostFrequentFirst)
{
    const LineFigures f = lineFigures(db, planP);
    ASSERT_EQ(f.pareto.size(), 4u);
    EXPECT_EQ(f.pareto[0].what, QStringLiteral("rms on input 0"));
    EXPECT_EQ(f.pareto[0].count, 2);
    EXPECT_TRUE(f.pareto[1].fixtureError);
    EXPECT_EQ(f.pareto[1].what, QStringLiteral("no signal"));
    EXPECT_EQ(f.pareto[2].what, QStringLiteral("offsetLsb on input 0"));
    EXPECT_EQ(f.pareto[3].what, QStringLiteral("enob on input 0"));
}

TEST_F(LineFiguresTest, RetestListNamesEveryBoardRunAgainWithItsVerdictsInOrder)
{
    const auto retests = lineFigures(db, planP).retests;
    ASSERT_EQ(retests.size(), 5u);
    const QStringList expected[] = {{"failed", "passed"},
                                    {"failed", "failed"},
                                    {"passed", "failed"},
                                    {"fixture error", "passed"},
                                    {"interrupted", "passed"}};
    const char *serials[] = {"B", "C", "D", "E", "F"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(retests[i].serial, QString::fromLatin1(serials[i]));
        EXPECT_EQ(retests[i].verdicts, expected[i]) << serials[i];
    }
}

TEST_F(LineFiguresTest, SelectionsByPlanAndTime)
{
    const LineYield all = lineFigures(db, {}).yield;
    EXPECT_EQ(all.units, 7) << "A on plan Q is a unit of its own";
    EXPECT_EQ(all.runs, 12);
    const LineYield later =
        lineFigures(db,
                    {QStringLiteral("P"), boundUtc(QStringLiteral("2027-01-03"), false), {}, {}})
            .yield;
    EXPECT_EQ(later.runs, 1);
    EXPECT_EQ(later.units, 0);
    const LineYield earlier =
        lineFigures(db, {QStringLiteral("P"), {}, boundUtc(QStringLiteral("2027-01-02"), true), {}})
            .yield;
    EXPECT_EQ(earlier.runs, 10);
}

TEST_F(LineFiguresTest, OneBoardsHistoryWithWhatFailed)
{
    const auto history = serialHistory(db, {{}, {}, {}, QStringLiteral("B")});
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].verdict, QStringLiteral("failed"));
    EXPECT_EQ(history[0].failures, QStringList{QStringLiteral("offset: offsetLsb on input 0")});
    EXPECT_EQ(history[1].attempt, 2);
    EXPECT_TRUE(history[1].failures.isEmpty());
    const auto e = serialHistory(db, {{}, {}, {}, QStringLiteral("E")});
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].failures, QStringList{QStringLiteral("noise: fixture error: no signal")});
}

TEST_F(LineFiguresTest, ValuesInTheOrderTheRunsStartedForThePlots)
{
    const LineFigures f = lineFigures(db, planP, true);
    EXPECT_EQ(measurement(f, "offsetLsb").values,
              (std::vector<double>{0.0, 2.5, 0.5, -0.5, 0.0, 1.0, 0.5, -1.0, 0.0, 0.5, -0.5}));
}

TEST_F(LineFiguresTest, ChartsReducedInTheDatabaseHoldEveryValue)
{
    for (const Reading reading : {Reading::Summary, Reading::RowsOnly})
        for (const int buckets : {1, 3, 300})
            for (const LineSelection &selection : {LineSelection{}, planP}) {
                SCOPED_TRACE(buckets);
                expectChartsOfEveryValue(db, selection, buckets, reading);
            }
}

// The summary the station kept with each run answers as the rows do: selections on whole days
// (on whole months for the histograms), run charts of whole days (P's runs start on two), or of
// whole hours for a selection on hours.
TEST_F(LineFiguresTest, TheSummaryAnswersSelectionsOnWholeDaysAsTheRowsDo)
{
    struct Case {
        LineSelection selection;
        Answers answers;
        int buckets;
    };
    const QString p = QStringLiteral("P");
    const Case cases[] = {
        {{}, {}, 2},
        {planP, {}, 1},
        {{p,
          boundUtc(QStringLiteral("2027-01-01"), false),
          QStringLiteral("2027-02-01T00:00:00.000Z"),
          {}},
         {},
         2}, // the month
        {{p, boundUtc(QStringLiteral("2027-01-03"), false), {}, {}}, {true, false, true}, 1},
        {{p,
          QStringLiteral("2027-01-02T10:00:00.000Z"),
          QStringLiteral("2027-01-02T11:00:00.000Z"),
          {}},
         {false, false, true},
         1}, // an hour: its run chart only
        {{QStringLiteral("no such plan"), {}, {}, {}}, {true, true, false}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection.fromUtc.toStdString() + " " + c.selection.beforeUtc.toStdString());
        expectSummaryAsRows(db, c.selection, c.answers, c.buckets);
    }
}

// Runs added to the summary again (a stored one, an interrupted one, one on another plan) count
// once all the same.
TEST_F(LineFiguresTest, RunsAddedToTheSummaryAgainCountOnce)
{
    const SummaryTotals once = summaryTotals(db);
    EXPECT_EQ(once, rowTotals(db));
    EXPECT_EQ(once.runs, 12) << "all but the interrupted run";
    Transaction t(db);
    addToSummary(db, {QStringLiteral("run-0"), QStringLiteral("run-9"), QStringLiteral("run-12")});
    t.commit();
    EXPECT_EQ(summaryTotals(db), once);
    expectSummaryAsRows(db, {}, {}, 2);
}

// Where the summary cannot say exactly (one board, a bound inside a day; for a histogram a
// bound inside a month; a run chart of more buckets than hours, or a bound inside an hour) the
// rows answer, and the figures are the rows' figures all the same.
TEST_F(LineFiguresTest, WhereTheSummaryCannotSayExactlyTheRowsAnswer)
{
    const QString p = QStringLiteral("P");
    const LineSelection inHour{p, QStringLiteral("2027-01-02T10:05:00.000Z"), {}, {}};
    const LineSelection board{{}, {}, {}, QStringLiteral("B")};
    const LineSelection inMonth{p, boundUtc(QStringLiteral("2027-01-02"), false), {}, {}};
    const LineSelection onHour{p, QStringLiteral("2027-01-02T10:00:00.000Z"), {}, {}};
    for (const LineSelection &selection : {inHour, board, onHour}) {
        EXPECT_FALSE(summaryMeasurements(db, selection));
        EXPECT_FALSE(summaryFailedMeasurements(db, selection));
        LineFigures f = lineFigures(db, selection);
        EXPECT_EQ(addSummaryRunBuckets(db, selection, f, 1), selection.fromUtc == onHour.fromUtc);
        expectSameMeasurements(f.measurements,
                               lineFigures(db, selection, false, Reading::RowsOnly).measurements);
    }
    LineFigures f = lineFigures(db, inMonth);
    ASSERT_FALSE(f.measurements.empty());
    EXPECT_FALSE(addSummaryHistogram(db, inMonth, f.measurements.front()));
    LineFigures p2 = lineFigures(db, planP);
    EXPECT_TRUE(addSummaryRunBuckets(db, planP, p2, 2));
    EXPECT_FALSE(addSummaryRunBuckets(db, planP, p2, 3)) << "three buckets of two hours";
    for (const LineSelection &selection : {inHour, inMonth})
        expectChartsOfEveryValue(db, selection, 3);
}

// A generated line: a bucket of many runs, and more buckets than runs (one run each).
TEST(LineChartsReduced, EachBucketHasItsRunsExtremesAndEachBinItsValues)
{
    QTemporaryDir dir;
    SqliteDatabase db(dir.filePath(QStringLiteral("g.sqlite")));
    line_test::writeGeneratedRuns(db, 0, 120, QStringLiteral("station"));
    const LineSelection later{QString(), QStringLiteral("2026-01-01T01:00:00.000Z"), QString(),
                              QString()};
    for (const Reading reading : {Reading::Summary, Reading::RowsOnly})
        for (const int buckets : {2, 5, 7, 300}) {
            SCOPED_TRACE(buckets);
            expectChartsOfEveryValue(db, {}, buckets, reading);
            expectChartsOfEveryValue(db, later, buckets, reading);
        }
    // One day, five hours of runs, four of them from one on: one bucket a day, or one an hour.
    for (const int buckets : {1, 2, 5}) {
        SCOPED_TRACE(buckets);
        expectSummaryAsRows(db, {}, {}, buckets);
        expectSummaryAsRows(db, later, {false, false, buckets < 5}, buckets);
    }
}

// A fine grid is fixed by a measurement's limits before its values come; values too close
// together for either grid of a one-sided limit are counted from the rows, and exactly.
TEST(LineSummaryGrids, ValuesTooCloseForTheGridsOfTheirLimitAreCountedFromTheRows)
{
    QTemporaryDir dir;
    SqliteDatabase db(dir.filePath(QStringLiteral("g.sqlite")));
    RunWriter writer(db);
    for (int i = 0; i < 40; ++i) {
        const auto r = line_fixture::lineRun(
            QStringLiteral("S%1").arg(i),
            QStringLiteral("2027-01-02T10:%1:00.000Z").arg(i, 2, 10, QLatin1Char('0')),
            {{QStringLiteral("s"), QStringLiteral("tight"), QStringLiteral("in"),
              1000.0 + 1e-6 * (i % 7), 1000.0, std::nullopt},
             {QStringLiteral("s"), QStringLiteral("spread"), QStringLiteral("in"), 1000.0 + i % 7,
              1000.0, std::nullopt}});
        writer.write({&r, QString::number(i), {}, {}, 0, {}});
    }
    LineFigures f = lineFigures(db, {});
    ASSERT_EQ(f.measurements.size(), 2u);
    EXPECT_FALSE(addSummaryHistogram(db, {}, f.measurements[0])) << "1e-6 apart on grids of 0.24";
    EXPECT_TRUE(addSummaryHistogram(db, {}, f.measurements[1]));
    expectChartsOfEveryValue(db, {}, 1);
}

// The same measurement in two steps is two figures, each under its own step's name.
TEST(LineMeasurements, TheSameMeasurementInTwoStepsIsTwoFigures)
{
    QTemporaryDir dir;
    SqliteDatabase db(dir.filePath(QStringLiteral("s.sqlite")));
    RunWriter writer(db);
    for (int i = 0; i < 3; ++i) {
        const auto r = line_fixture::lineRun(
            QStringLiteral("S%1").arg(i), QStringLiteral("2027-01-02T10:0%1:00.000Z").arg(i),
            {{QStringLiteral("rest before"), QStringLiteral("rms"), QStringLiteral("input 0"),
              1.0 + i, std::nullopt, 5.0},
             {QStringLiteral("rest after"), QStringLiteral("rms"), QStringLiteral("input 0"), 2.0,
              std::nullopt, 5.0}});
        writer.write({&r, QString::number(i), {}, {}, 0, {}});
    }
    const auto ms = lineFigures(db, {}).measurements;
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_EQ(ms[0].step, QStringLiteral("rest before"));
    EXPECT_DOUBLE_EQ(ms[0].mean, 2.0);
    EXPECT_DOUBLE_EQ(ms[0].sd, 1.0);
    EXPECT_EQ(ms[1].step, QStringLiteral("rest after"));
    EXPECT_EQ(ms[1].sd, 0.0);
    EXPECT_FALSE(ms[1].cpk) << "no spread, no capability";
}

// A capability is unsure below 30 values; without limits or without spread there is none.
TEST(LineCapability, MarkedBelowThirtyValuesAndNoneWithoutLimitOrSpread)
{
    struct Case {
        int runs;
        bool spread;
        bool limited;
        bool marked;
        bool hasCpk;
    };
    const Case cases[] = {{29, true, true, true, true},
                          {30, true, true, false, true},
                          {30, false, true, false, false},
                          {30, true, false, false, false}};
    for (const Case &c : cases) {
        QTemporaryDir dir;
        SqliteDatabase db(dir.filePath(QStringLiteral("c.sqlite")));
        RunWriter writer(db);
        for (int i = 0; i < c.runs; ++i) {
            const auto limit = c.limited ? std::optional<double>(5.0) : std::nullopt;
            const auto r = line_fixture::lineRun(
                QStringLiteral("S%1").arg(i),
                QStringLiteral("2027-01-02T10:%1:00.000Z").arg(i, 2, 10, QLatin1Char('0')),
                {{QStringLiteral("s"), QStringLiteral("v"), QStringLiteral("in"),
                  c.spread ? double(i % 3) : 1.0, std::nullopt, limit}});
            writer.write({&r, QString::number(i), {}, {}, 0, {}});
        }
        const MeasurementFigures m = lineFigures(db, {}).measurements.at(0);
        EXPECT_EQ(m.count, c.runs);
        EXPECT_EQ(m.fewValues(), c.marked) << c.runs << " runs";
        EXPECT_EQ(m.cpk.has_value(), c.hasCpk)
            << c.runs << " runs, spread " << c.spread << ", limit " << c.limited;
    }
}

} // namespace
} // namespace results

namespace results {
namespace {

TEST(LineSelectionBounds, DaysAndTimesWithTheirZoneBecomeTheStoredUtcText)
{
    struct Case {
        const char *text;
        bool end;
        const char *utc;
    };
    const Case cases[] = {
        {"2027-01-02", false, "2027-01-02T00:00:00.000Z"},
        {"2027-01-02", true, "2027-01-03T00:00:00.000Z"}, // the whole day
        {"2027-01-02T10:00:00+01:00", false, "2027-01-02T09:00:00.000Z"},
        {"2027-01-02T10:00:00Z", true, "2027-01-02T10:00:00.001Z"},
        {"2027-01-02T10:00:00", false, ""}, // no zone: which hour is it?
        {"yesterday", false, ""},
        {"2027-02-30", false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(boundUtc(QString::fromLatin1(c.text), c.end), QString::fromLatin1(c.utc))
            << c.text;
}

TEST(LineSelectionBounds, EveryValueIsBoundNeverJoinedToTheText)
{
    const Where w =
        whereOf({QStringLiteral("p' OR 1=1 --"), QStringLiteral("a"), {}, QStringLiteral("s")}, 3);
    EXPECT_EQ(w.sql,
              QStringLiteral(" AND r.plan_name = $3 AND r.start_utc >= $4 AND r.serial = $5"));
    EXPECT_EQ(w.params,
              (Params{QStringLiteral("p' OR 1=1 --"), QStringLiteral("a"), QStringLiteral("s")}));
}

} // namespace
} // namespace results
