// Sending a station's runs to the line's PostgreSQL: each run there once, whole and field for
// field the station's, however often it is sent and wherever the server fails.
#include "cuttable_link.h"
#include "faulty_database.h"
#include "generated_runs.h"
#include "line_server.h"
#include "run_store.h"
#include "run_sync.h"
#include "schema.h"
#include "sqlite_database.h"
#include "summary_check.h"

#include <functional>
#include <thread>

namespace results {
namespace {

using line_test::writeGeneratedRuns;

// Every table's rows in key order, as one database holds them.
std::vector<std::vector<Row>> contents(Database &db)
{
    std::vector<std::vector<Row>> tables;
    for (const CopiedTable &t : copiedTables()) {
        const QString columns = t.columns.join(QStringLiteral(", "));
        QString order = t.name == QLatin1String("unit")    ? QStringLiteral("serial")
                        : t.name == QLatin1String("run")   ? QStringLiteral("run_id")
                        : t.name == QLatin1String("files") ? QStringLiteral("run_id, kind")
                        : t.name == QLatin1String("step")
                            ? QStringLiteral("run_id, step_index")
                            : QStringLiteral("run_id, step_index, measurement_index");
        tables.push_back(
            db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, t.name, order)));
    }
    return tables;
}

std::int64_t count(Database &db, const QString &table)
{
    return toInt(db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).at(0).at(0));
}

class RunSyncTest : public LineServerTest {
protected:
    void SetUp() override
    {
        LineServerTest::SetUp();
        if (IsSkipped())
            return;
        station = std::make_unique<SqliteDatabase>(stationFile("station-a"));
        writeGeneratedRuns(*station, 0, kRuns, QStringLiteral("station-a"));
    }

    // The line holds exactly the station's runs, each once and equal field for field, and
    // its summary counts each once.
    void expectLineHoldsTheStation()
    {
        auto db = line();
        EXPECT_EQ(count(*db, QStringLiteral("run")), kRuns);
        EXPECT_EQ(contents(*db), contents(*station));
        EXPECT_EQ(summaryTotals(*db), rowTotals(*db));
        EXPECT_EQ(summaryTotals(*db), summaryTotals(*station));
        expectSameMeasurements(*summaryMeasurements(*db, {}),
                               lineFigures(*db, {}, false, Reading::RowsOnly).measurements);
    }

    void emptyLine()
    {
        auto db = line();
        for (const char *table :
             {"files", "measurement", "step", "run", "unit", "summary_runs", "summary_measurement",
              "summary_extreme", "summary_bin", "summarized_run"})
            db->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    static constexpr int kRuns = 12;
    std::unique_ptr<SqliteDatabase> station;
};

TEST_F(RunSyncTest, SendsEveryRunOnceAndAgainSendsNothing)
{
    {
        auto db = line();
        const SyncOutcome first = syncRuns(*station, *db, {5, {}});
        EXPECT_EQ(first.failure, QString());
        EXPECT_EQ(first.stationRuns, kRuns);
        EXPECT_EQ(first.alreadyThere, 0);
        EXPECT_EQ(first.sent, kRuns);
    }
    expectLineHoldsTheStation();
    EXPECT_EQ(count(*line(), QStringLiteral("measurement")),
              kRuns * line_test::kMeasurementsPerRun);
    // The station keeps its copy; a second call finds every run there.
    EXPECT_EQ(count(*station, QStringLiteral("run")), kRuns);
    auto db = line();
    const SyncOutcome again = syncRuns(*station, *db);
    EXPECT_EQ(again.failure, QString());
    EXPECT_EQ(again.alreadyThere, kRuns);
    EXPECT_EQ(again.sent, 0);
    EXPECT_EQ(again.filesUpdated, 0);
    expectLineHoldsTheStation();
    // Records saved after the runs were sent, as the Board Test window saves them: a new one and
    // one saved again elsewhere follow at the next call.
    const QString run =
        toText(station->query(QStringLiteral("SELECT run_id FROM run")).at(0).at(0));
    ASSERT_EQ(addRecordFile(stationFile("station-a"), run,
                            {QStringLiteral("report"), QStringLiteral("/runs/later.pdf")}),
              std::nullopt);
    ASSERT_EQ(addRecordFile(stationFile("station-a"), run,
                            {QStringLiteral("json"), QStringLiteral("/elsewhere/again.json")}),
              std::nullopt);
    const SyncOutcome later = syncRuns(*station, *db);
    EXPECT_EQ(later.failure, QString());
    EXPECT_EQ(later.sent, 0);
    EXPECT_EQ(later.filesUpdated, 2);
    expectLineHoldsTheStation();
    EXPECT_EQ(syncRuns(*station, *db).filesUpdated, 0);
}

TEST_F(RunSyncTest, AServerStoppedAfterSomeRunsGetsTheRestWhenItIsBack)
{
    {
        auto db = line();
        SyncOptions options{3, [this](int sent, int) {
                                if (sent == 6)
                                    server->stop(true);
                            }};
        const SyncOutcome outcome = syncRuns(*station, *db, options);
        EXPECT_EQ(outcome.sent, 6);
        EXPECT_FALSE(outcome.failure.isEmpty());
    }
    EXPECT_THROW(line(), DatabaseError); // still down: the station goes on without it
    ASSERT_EQ(server->start(), "");
    EXPECT_EQ(count(*line(), QStringLiteral("run")), 6);
    auto db = line();
    const SyncOutcome outcome = syncRuns(*station, *db, {3, {}});
    EXPECT_EQ(outcome.failure, QString());
    EXPECT_EQ(outcome.alreadyThere, 6);
    EXPECT_EQ(outcome.sent, kRuns - 6);
    expectLineHoldsTheStation();
}

// The server killed before the n-th call of a sync to it (a statement, a begin or a commit): in
// the middle of a transaction, or between two. Or killed right after a commit, as if its answer
// had been lost on the way.
TEST_F(RunSyncTest, LosesAndDoublesNothingWhereverTheServerDies)
{
    // How many calls a whole sync makes, to fail at each of them in turn.
    int calls = 0;
    {
        auto db = line();
        migrate(*db); // as it is at every turn below
        line_fixture::FaultyDatabase counted(*db, [](int) {});
        ASSERT_EQ(syncRuns(*station, counted, {4, {}}).failure, QString());
        calls = counted.calls();
    }
    ASSERT_GT(calls, 10);
    const auto kill = [this] {
        server->stop(true);
        throw DatabaseError(QStringLiteral("the link failed"));
    };
    // Turns 0 .. calls - 1: before that call; turns from `calls` on: after the n-th commit.
    const int commits = (kRuns + 3) / 4;
    for (int turn = 0; turn < calls + commits; ++turn) {
        SCOPED_TRACE(turn);
        emptyLine();
        {
            auto db = line();
            line_fixture::FaultyDatabase faulty(*db, [&](int call) {
                if (call == turn)
                    kill();
            });
            SyncOptions options{4, [&](int sent, int) {
                                    if (sent == 4 * (turn - calls + 1))
                                        kill();
                                }};
            const SyncOutcome outcome = syncRuns(*station, faulty, options);
            EXPECT_FALSE(outcome.failure.isEmpty());
            if (turn < calls)
                EXPECT_LT(outcome.sent, kRuns);
            else
                EXPECT_EQ(outcome.sent, 4 * (turn - calls + 1));
        }
        EXPECT_THROW(line(), DatabaseError);
        ASSERT_EQ(server->start(), "");
        auto db = line();
        EXPECT_EQ(syncRuns(*station, *db, {4, {}}).failure, QString());
        expectLineHoldsTheStation();
    }
}

// A station renamed holds runs under both names: those of either name go once.
TEST_F(RunSyncTest, ARenamedStationsRunsOfEitherNameAreSentOnce)
{
    auto db = line();
    ASSERT_EQ(syncRuns(*station, *db).failure, QString());
    writeGeneratedRuns(*station, kRuns, 3, QStringLiteral("station-a-renamed"));
    const SyncOutcome renamed = syncRuns(*station, *db);
    EXPECT_EQ(renamed.failure, QString());
    EXPECT_EQ(renamed.alreadyThere, kRuns);
    EXPECT_EQ(renamed.sent, 3);
    const SyncOutcome again = syncRuns(*station, *db);
    EXPECT_EQ(again.alreadyThere, kRuns + 3);
    EXPECT_EQ(again.sent, 0);
    EXPECT_EQ(contents(*db), contents(*station));
}

// The link to a distant server cut at points all through a sync, the server up all along: the
// sync fails, and the next one leaves every run there once. The server ends the cut
// connection's transaction itself.
TEST_F(RunSyncTest, ALinkCutAnywhereInASyncLosesAndDoublesNothing)
{
    pg_test::CuttableLink link(server->socketFile());
    ASSERT_EQ(link.refusal(), "");
    const QString viaLink =
        QStringLiteral("postgresql://station@127.0.0.1:%1/line").arg(link.port());
    migrate(*line());
    std::int64_t connecting = 0, whole = 0; // bytes the station sends to connect, and in all
    {
        auto db = openServerDatabase(viaLink);
        connecting = link.bytesToServer();
        ASSERT_EQ(syncRuns(*station, *db, {4, {}}).failure, QString());
        whole = link.bytesToServer();
    }
    expectLineHoldsTheStation();
    ASSERT_GT(whole, connecting);
    constexpr int kCuts = 12;
    for (int k = 0; k < kCuts; ++k) {
        const std::int64_t at = connecting + (whole - connecting) * k / kCuts;
        SCOPED_TRACE(at);
        emptyLine();
        link.mend();
        {
            auto db = openServerDatabase(viaLink);
            link.cutAt(at);
            const SyncOutcome outcome = syncRuns(*station, *db, {4, {}});
            EXPECT_FALSE(outcome.failure.isEmpty());
            EXPECT_LT(outcome.sent, kRuns);
        }
        EXPECT_THROW(openServerDatabase(viaLink), DatabaseError); // the link is still down
        auto db = line();
        EXPECT_EQ(syncRuns(*station, *db, {4, {}}).failure, QString());
        expectLineHoldsTheStation();
    }
}

// Stations sending runs of the same forty days at once, ten runs to a transaction: they wait
// for each other's sums of those days, none fails, and each run is counted once.
TEST_F(RunSyncTest, StationsSyncingAtOnceAllSucceed)
{
    constexpr int kStations = 4, kDays = 40;
    std::vector<std::unique_ptr<SqliteDatabase>> stations;
    std::vector<std::unique_ptr<Database>> lines;
    for (int i = 0; i < kStations; ++i) {
        const std::string name = "station-" + std::to_string(i);
        stations.push_back(std::make_unique<SqliteDatabase>(stationFile(name.c_str())));
        for (int day = 0; day < kDays; ++day) // runs 25 hours apart
            writeGeneratedRuns(*stations.back(), day * 600 + i, 1, QString::fromStdString(name));
        lines.push_back(line());
        migrate(*lines.back());
    }
    std::vector<QString> failures(kStations);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kStations; ++i)
            threads.emplace_back([&, i] {
                const auto k = std::size_t(i);
                failures[k] = syncRuns(*stations[k], *lines[k], {10, {}}).failure;
            });
    }
    for (int i = 0; i < kStations; ++i)
        EXPECT_EQ(failures[std::size_t(i)], QString()) << "station " << i;
    auto db = line();
    EXPECT_EQ(count(*db, QStringLiteral("run")), kStations * kDays);
    EXPECT_EQ(summaryTotals(*db), rowTotals(*db));
}

TEST_F(RunSyncTest, ASecondStationsRunsJoinTheSameDatabase)
{
    SqliteDatabase second(stationFile("station-b"));
    // The same serials as the first station's first runs, tested there later.
    writeGeneratedRuns(second, 0, 5, QStringLiteral("station-b"));
    second.exec(QStringLiteral("UPDATE unit SET first_seen_utc = $1"),
                {QStringLiteral("2027-01-01T00:00:00.000Z")});
    {
        auto db = line();
        ASSERT_EQ(syncRuns(*station, *db).failure, QString());
        const SyncOutcome outcome = syncRuns(second, *db);
        EXPECT_EQ(outcome.failure, QString());
        EXPECT_EQ(outcome.sent, 5);
        EXPECT_EQ(outcome.alreadyThere, 0); // the first station's runs are not the second's
    }
    auto db = line();
    EXPECT_EQ(count(*db, QStringLiteral("run")), kRuns + 5);
    EXPECT_EQ(toInt(db->query(QStringLiteral("SELECT COUNT(*) FROM run WHERE station = $1"),
                              {QStringLiteral("station-b")})
                        .at(0)
                        .at(0)),
              5);
    EXPECT_EQ(summaryTotals(*db), rowTotals(*db));
    EXPECT_EQ(summaryTotals(*db).runs, summaryTotals(*station).runs + summaryTotals(second).runs);
    // Each station's runs, steps and measurements as it holds them.
    for (Database *from :
         {static_cast<Database *>(station.get()), static_cast<Database *>(&second)})
        for (const char *table : {"run", "step", "measurement", "files"}) {
            const CopiedTable &t =
                *std::find_if(copiedTables().begin(), copiedTables().end(),
                              [&](const CopiedTable &c) { return c.name == QLatin1String(table); });
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE run_id IN (SELECT run_id"
                                               " FROM run WHERE station = $1) ORDER BY %1")
                                    .arg(t.columns.join(QStringLiteral(", ")), t.name);
            const QString name =
                toText(from->query(QStringLiteral("SELECT station FROM run")).at(0).at(0));
            EXPECT_EQ(db->query(sql, {name}), from->query(sql, {name})) << table;
        }
    // A unit both stations saw keeps the first sighting, the first station's.
    EXPECT_EQ(db->query(QStringLiteral("SELECT first_seen_utc FROM unit WHERE serial = $1"),
                        {QStringLiteral("SN000000")}),
              station->query(QStringLiteral("SELECT first_seen_utc FROM unit WHERE serial = $1"),
                             {QStringLiteral("SN000000")}));
}

} // namespace
} // namespace results
