#include "faulty_database.h"
#include "line_fixture.h"
#include "qt_printers.h"
#include "run_store.h"
#include "schema.h"
#include "sqlite_database.h"
#include "store_reading.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace results {
namespace {

using line_fixture::lineRun;
using line_fixture::StoredCounts;

StationRun stationRun(const board_test::BoardTestResult &r, const QString &id)
{
    return {&r,
            id,
            QStringLiteral("station-1"),
            QStringLiteral("ann"),
            1,
            {{QStringLiteral("json"), QStringLiteral("/tmp/r.json")},
             {QStringLiteral("report"), QStringLiteral("/tmp/r.pdf")}}};
}

class RunStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("station.sqlite")); }
};

TEST_F(RunStoreTest, StoresEveryFieldOfARun)
{
    const auto r = lineRun(QStringLiteral("B-7"), QStringLiteral("2027-01-02T10:00:00.000Z"),
                           {{QStringLiteral("noise"), QStringLiteral("rms"),
                             QStringLiteral("input 0"), 0.7, std::nullopt, 1.0},
                            {QStringLiteral("noise"), QStringLiteral("rms"),
                             QStringLiteral("input 1"), std::nan(""), std::nullopt, 1.0},
                            {QStringLiteral("offset"), QStringLiteral("offsetLsb"),
                             QStringLiteral("input 0"), -2.5, -2.0, 2.0}},
                           {{QStringLiteral("port"), QStringLiteral("no loop \"'; --")}});
    ASSERT_FALSE(storeRun(file(), stationRun(r, QStringLiteral("id-1"))));

    SqliteDatabase db(file());
    const auto run = db.query(QStringLiteral(
        "SELECT serial, station, operator_name, program_version, device_library, plan_name,"
        " plan_sha256, start_utc, duration_s, verdict, exit_code, attempt FROM run"));
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0],
              (Row{QStringLiteral("B-7"), QStringLiteral("station-1"), QStringLiteral("ann"),
                   QStringLiteral("0.1.0"), r.libraryFile, QStringLiteral("line plan"),
                   r.planSha256, QStringLiteral("2027-01-02T10:00:00.000Z"), 1.5,
                   QStringLiteral("fixture error"), std::int64_t(1), std::int64_t(1)}));
    const auto steps = db.query(QStringLiteral(
        "SELECT step_index, kind, name, outcome, fixture_error FROM step ORDER BY step_index"));
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2], (Row{std::int64_t(2), QStringLiteral("noise"), QStringLiteral("port"),
                             QStringLiteral("error"), QStringLiteral("no loop \"'; --")}));
    const auto m = db.query(
        QStringLiteral("SELECT name, taken_on, value, units, low_limit, high_limit, outcome"
                       " FROM measurement ORDER BY step_index, measurement_index"));
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0], (Row{QStringLiteral("rms"), QStringLiteral("input 0"), 0.7,
                         QStringLiteral("LSB"), Value(), 1.0, QStringLiteral("passed")}));
    EXPECT_TRUE(isNull(m[1][2])) << "not a number is stored as NULL";
    EXPECT_EQ(m[1][6], Value(QStringLiteral("failed")));
    EXPECT_EQ(m[2][4], Value(-2.0));
    EXPECT_EQ(m[2][6], Value(QStringLiteral("failed")));
    EXPECT_EQ(toInt(db.query(QStringLiteral("SELECT COUNT(*) FROM files"))[0][0]), 2);
}

// The attempt counts the station's earlier runs of the same serial on the same plan.
TEST_F(RunStoreTest, NumbersAttemptsPerSerialAndPlan)
{
    struct Case {
        const char *serial;
        const char *plan;
        int attempt;
    };
    const Case cases[] = {{"A", "p", 1}, {"A", "p", 2}, {"B", "p", 1}, {"A", "q", 1},
                          {"A", "p", 3}, {"B", "p", 2}, {"", "p", 1}};
    SqliteDatabase db(file());
    RunWriter writer(db);
    int i = 0;
    for (const Case &c : cases) {
        const auto r =
            lineRun(QString::fromLatin1(c.serial),
                    QStringLiteral("2027-01-02T10:00:%1.000Z").arg(i, 2, 10, QLatin1Char('0')), {},
                    {}, QString::fromLatin1(c.plan));
        EXPECT_EQ(writer.write(stationRun(r, QString::number(i++))), c.attempt)
            << c.serial << " on " << c.plan;
    }
}

// A failing disk at any statement of a run's write: the run is not there at all, the runs
// before it are, and the next run is stored.
TEST_F(RunStoreTest, AFailureAtAnyStatementLeavesTheRunOutWhole)
{
    const auto before = line_fixture::defaultSizedRun(
        QStringLiteral("S0"), QStringLiteral("2027-01-02T09:00:00.000Z"), 0);
    const auto r = line_fixture::defaultSizedRun(QStringLiteral("S1"),
                                                 QStringLiteral("2027-01-02T10:00:00.000Z"), 1);
    const StoredCounts whole{1, std::int64_t(r.steps.size()), 34, 2};
    SqliteDatabase db(file());
    RunWriter(db).write(stationRun(before, QStringLiteral("first")));
    bool stored = false;
    int failAt = 0;
    for (; !stored; ++failAt) {
        line_fixture::FaultyDatabase faulty(db, [failAt](int n) {
            if (n == failAt)
                throw DatabaseError(QStringLiteral("disk failed"));
        });
        try {
            RunWriter(faulty).write(stationRun(r, QStringLiteral("second")));
            stored = true;
        } catch (const DatabaseError &) {
        }
        const StoredCounts counts = line_fixture::countsOf(db, QStringLiteral("second"));
        EXPECT_EQ(counts, stored ? whole : StoredCounts{}) << "failed at call " << failAt;
        EXPECT_EQ(line_fixture::countsOf(db, QStringLiteral("first")).runs, 1);
    }
    EXPECT_GT(failAt, 40) << "every statement of the write was failed once";
    EXPECT_EQ(RunWriter(db).write(stationRun(r, QStringLiteral("third"))), 2);
}

// Times sort as texts only in one form: a start written with another zone is stored in UTC.
TEST_F(RunStoreTest, StoresTheStartInUtcWhateverZoneTheRecordGaveIt)
{
    const auto r =
        lineRun(QStringLiteral("B"), QStringLiteral("2027-01-02T11:00:00.000+01:00"), {});
    ASSERT_FALSE(storeRun(file(), stationRun(r, QStringLiteral("z"))));
    SqliteDatabase db(file());
    EXPECT_EQ(db.query(QStringLiteral("SELECT start_utc FROM run"))[0][0],
              Value(QStringLiteral("2027-01-02T10:00:00.000Z")));
}

TEST_F(RunStoreTest, MakesTheDatabaseFolderAndSaysWhyWhereItCannot)
{
    const auto r = lineRun(QStringLiteral("B"), QStringLiteral("2027-01-02T10:00:00.000Z"), {});
    EXPECT_FALSE(storeRun(dir.filePath(QStringLiteral("a/b/results.sqlite")),
                          stationRun(r, QStringLiteral("x"))));
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const auto why = storeRun(dir.filePath(QStringLiteral("plain/results.sqlite")),
                              stationRun(r, QStringLiteral("y")));
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->contains(QStringLiteral("plain"))) << why->toStdString();
}

} // namespace
} // namespace results
