// Sending a station's runs to the line's PostgreSQL: each run there once, whole and field for
// field the station's, however often it is sent and wherever the server fails.
#include "generated_runs.h"
#include "line_server.h"
#include "run_sync.h"
#include "schema.h"
#include "sqlite_database.h"

#include <functional>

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

// A line's database that calls `before` ahead of each statement it runs and each commit, with
// their number (from 1), so that a test can fail the server at any point of a sync.
class WatchedDatabase final : public Database {
public:
    using Hook = std::function<void(int call, bool commit)>;
    WatchedDatabase(Database &inner, Hook before) : inner_(inner), before_(std::move(before)) {}

    std::unique_ptr<Statement> prepare(const QString &sql) override
    {
        return std::make_unique<WatchedStatement>(*this, inner_.prepare(sql));
    }
    void begin() override { inner_.begin(); }
    void commit() override
    {
        before_(++calls_, true);
        inner_.commit();
    }
    void rollback() noexcept override { inner_.rollback(); }
    QString location() const override { return inner_.location(); }
    int calls() const { return calls_; }

private:
    class WatchedStatement final : public Statement {
    public:
        WatchedStatement(WatchedDatabase &db, std::unique_ptr<Statement> inner)
            : db_(db), inner_(std::move(inner))
        {
        }
        void exec(const Params &p) override
        {
            db_.before_(++db_.calls_, false);
            inner_->exec(p);
        }
        void forEach(const Params &p, const std::function<void(const Row &)> &row) override
        {
            db_.before_(++db_.calls_, false);
            inner_->forEach(p, row);
        }

    private:
        WatchedDatabase &db_;
        std::unique_ptr<Statement> inner_;
    };

    Database &inner_;
    Hook before_;
    int calls_ = 0;
};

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

    // The line holds exactly the station's runs, each once and equal field for field.
    void expectLineHoldsTheStation()
    {
        auto db = line();
        EXPECT_EQ(count(*db, QStringLiteral("run")), kRuns);
        EXPECT_EQ(contents(*db), contents(*station));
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
    expectLineHoldsTheStation();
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

// The server killed before the n-th call of a sync (statement or commit) in the middle of a
// transaction, or right after a commit whose answer never came back.
struct FailurePoint {
    const char *name;
    bool afterCommit; // kill once the commit went through, and report it failed
};

void PrintTo(const FailurePoint &p, std::ostream *os)
{
    *os << p.name;
}

class RunSyncFailureTest : public RunSyncTest,
                           public ::testing::WithParamInterface<FailurePoint> {};

TEST_P(RunSyncFailureTest, LosesAndDoublesNothingWhereverTheServerDies)
{
    // How many calls a whole sync makes, to fail at each of them in turn.
    int calls = 0;
    {
        SqliteDatabase probeStation(stationFile("probe"));
        writeGeneratedRuns(probeStation, 0, kRuns, QStringLiteral("station-a"));
        auto db = line();
        migrate(*db); // as it is at every turn below
        WatchedDatabase watched(*db, [](int, bool) {});
        ASSERT_EQ(syncRuns(probeStation, watched, {4, {}}).failure, QString());
        calls = watched.calls();
        db->exec(QStringLiteral("DELETE FROM files"));
        db->exec(QStringLiteral("DELETE FROM measurement"));
        db->exec(QStringLiteral("DELETE FROM step"));
        db->exec(QStringLiteral("DELETE FROM run"));
        db->exec(QStringLiteral("DELETE FROM unit"));
    }
    ASSERT_GT(calls, 10);
    const bool afterCommit = GetParam().afterCommit;
    int kills = 0;
    for (int failAt = 1; failAt <= calls; failAt += afterCommit ? 1 : 3) {
        SCOPED_TRACE(failAt);
        bool killed = false;
        {
            auto db = line();
            WatchedDatabase watched(*db, [&](int call, bool commit) {
                if (call != failAt || (afterCommit && !commit))
                    return;
                if (afterCommit)
                    db->commit();
                server->stop(true);
                killed = true;
                if (afterCommit)
                    throw DatabaseError(QStringLiteral("the answer to COMMIT was lost"));
            });
            const SyncOutcome outcome = syncRuns(*station, watched, {4, {}});
            EXPECT_EQ(outcome.failure.isEmpty(), !killed);
        }
        if (killed) {
            ++kills;
            ASSERT_EQ(server->start(), "");
        }
        auto db = line();
        EXPECT_EQ(syncRuns(*station, *db, {4, {}}).failure, QString());
        expectLineHoldsTheStation();
        for (const char *table : {"files", "measurement", "step", "run", "unit"})
            db->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    EXPECT_GE(kills, 3); // each commit (of three transactions), or a third of all calls
}

INSTANTIATE_TEST_SUITE_P(Points, RunSyncFailureTest,
                         ::testing::Values(FailurePoint{"BeforeACallOrCommit", false},
                                           FailurePoint{"AfterACommitsAnswerIsLost", true}),
                         [](const auto &info) { return std::string(info.param.name); });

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
    }
    auto db = line();
    EXPECT_EQ(count(*db, QStringLiteral("run")), kRuns + 5);
    EXPECT_EQ(toInt(db->query(QStringLiteral("SELECT COUNT(*) FROM run WHERE station = $1"),
                              {QStringLiteral("station-b")})
                        .at(0)
                        .at(0)),
              5);
    // Each station's runs, steps and measurements as it holds them.
    for (Database *from : {static_cast<Database *>(station.get()), static_cast<Database *>(&second)})
        for (const char *table : {"run", "step", "measurement", "files"}) {
            const CopiedTable &t = *std::find_if(
                copiedTables().begin(), copiedTables().end(),
                [&](const CopiedTable &c) { return c.name == QLatin1String(table); });
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE run_id IN (SELECT run_id"
                                               " FROM run WHERE station = $1) ORDER BY %1")
                                    .arg(t.columns.join(QStringLiteral(", ")), t.name);
            const QString name = toText(from->query(QStringLiteral("SELECT station FROM run"))
                                            .at(0)
                                            .at(0));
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
