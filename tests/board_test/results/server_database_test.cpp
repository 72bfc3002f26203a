// The results database on a real PostgreSQL server through libpq: values bound, never pasted;
// transactions; the same schema as the station's; addresses with a password refused.
#include "line_server.h"
#include "run_sync.h"
#include "schema.h"
#include "server_address.h"

#include <cmath>
#include <limits>
#include <thread>

namespace results {
namespace {

using ServerDatabaseTest = LineServerTest;

TEST_F(ServerDatabaseTest, ValuesGoThroughBoundParametersAndReadBackExactly)
{
    auto db = line();
    db->exec(QStringLiteral("CREATE TABLE t (k BIGINT, i BIGINT, d DOUBLE PRECISION, s TEXT)"));
    const std::vector<Value> values{
        std::int64_t(0),
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max(),
        0.1,
        -1e-300,
        std::numeric_limits<double>::denorm_min(),
        1.0 / 3.0,
        QStringLiteral("x'); DROP TABLE t; --"),
        QStringLiteral("$1 \\ \" ' % _ Ünïcødé"),
        QString(),
        Value(),
    };
    auto insert = db->prepare(QStringLiteral("INSERT INTO t (k, i, d, s) VALUES ($1, $2, $3, $4)"));
    for (std::size_t k = 0; k < values.size(); ++k) {
        const Value &v = values[k];
        insert->exec({std::int64_t(k), std::holds_alternative<std::int64_t>(v) ? v : Value(),
                      std::holds_alternative<double>(v) ? v : Value(),
                      std::holds_alternative<QString>(v) ? v : Value()});
    }
    const auto rows = db->query(QStringLiteral("SELECT i, d, s FROM t ORDER BY k"));
    ASSERT_EQ(rows.size(), values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        const Value &v = values[k];
        const int column = std::holds_alternative<std::int64_t>(v) ? 0
                           : std::holds_alternative<double>(v)     ? 1
                                                                   : 2;
        EXPECT_EQ(rows[k][std::size_t(column)], v) << "row " << k;
    }
    // The hostile text was a value: the table is still there, and found by it.
    EXPECT_EQ(db->query(QStringLiteral("SELECT k FROM t WHERE s = $1"), {values[7]}).size(), 1u);
}

TEST_F(ServerDatabaseTest, AFailedTransactionCommitsNothing)
{
    auto db = line();
    db->exec(QStringLiteral("CREATE TABLE t (k BIGINT PRIMARY KEY)"));
    db->begin();
    db->exec(QStringLiteral("INSERT INTO t VALUES ($1)"), {std::int64_t(1)});
    EXPECT_THROW(db->exec(QStringLiteral("INSERT INTO t VALUES ($1)"), {std::int64_t(1)}),
                 DatabaseError);
    EXPECT_THROW(db->commit(), DatabaseError); // the server answers COMMIT with ROLLBACK
    EXPECT_TRUE(db->query(QStringLiteral("SELECT k FROM t")).empty());
    {
        Transaction t(*db);
        db->exec(QStringLiteral("INSERT INTO t VALUES ($1)"), {std::int64_t(2)});
    } // left without commit
    EXPECT_TRUE(db->query(QStringLiteral("SELECT k FROM t")).empty());
}

TEST_F(ServerDatabaseTest, RowsStreamOneByOneAndAWrongParameterCountIsRefused)
{
    auto db = line();
    auto select = db->prepare(QStringLiteral("SELECT g FROM generate_series(1, $1) AS g"));
    std::int64_t sum = 0, count = 0;
    select->forEach({std::int64_t(10000)}, [&](const Row &row) {
        sum += toInt(row.at(0));
        ++count;
    });
    EXPECT_EQ(count, 10000);
    EXPECT_EQ(sum, 10000 * 10001 / 2);
    EXPECT_THROW(select->forEach({}, [](const Row &) {}), DatabaseError);
    // A row handler that throws leaves the connection usable.
    EXPECT_THROW(select->forEach({std::int64_t(5)},
                                 [](const Row &) { throw DatabaseError(QStringLiteral("stop")); }),
                 DatabaseError);
    EXPECT_EQ(
        toInt(db->query(QStringLiteral("SELECT 1 + $1::bigint"), {std::int64_t(1)}).at(0).at(0)),
        2);
}

TEST_F(ServerDatabaseTest, TheServerGetsTheStationsSchemaAndTheSyncCopiesEveryColumn)
{
    auto db = line();
    migrate(*db);
    EXPECT_EQ(schemaVersion(*db), kSchemaVersion);
    migrate(*db); // again: nothing to do
    EXPECT_EQ(schemaVersion(*db), kSchemaVersion);
    for (const CopiedTable &t : copiedTables()) {
        QStringList columns;
        for (const Row &row :
             db->query(QStringLiteral("SELECT column_name FROM information_schema.columns"
                                      " WHERE table_name = $1 ORDER BY ordinal_position"),
                       {t.name}))
            columns << toText(row.at(0));
        EXPECT_EQ(columns, t.columns) << t.name.toStdString();
    }
}

// Stations that find the server empty at the same moment: each makes or finds the schema, none
// fails, and the version is written once.
TEST_F(ServerDatabaseTest, StationsMigratingAtOnceAllSucceed)
{
    constexpr int kStations = 6;
    std::vector<std::unique_ptr<Database>> stations;
    for (int i = 0; i < kStations; ++i)
        stations.push_back(line());
    std::vector<std::string> failures(kStations);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kStations; ++i)
            threads.emplace_back([&, i] {
                try {
                    migrate(*stations[std::size_t(i)]);
                } catch (const DatabaseError &e) {
                    failures[std::size_t(i)] = e.what();
                }
            });
    }
    for (int i = 0; i < kStations; ++i)
        EXPECT_EQ(failures[std::size_t(i)], "") << "station " << i;
    EXPECT_EQ(schemaVersion(*line()), kSchemaVersion);
    EXPECT_EQ(line()->query(QStringLiteral("SELECT version FROM schema_version")).size(), 1u);
}

TEST_F(ServerDatabaseTest, TheRoleLogsInWithThePasswordFileOnlyAndAWrongOneIsToldWithoutIt)
{
    EXPECT_NO_THROW(line());
    {
        std::ofstream out(passwordFile, std::ios::trunc);
        out << "*:*:*:station:wrong-password\n";
    }
    try {
        line();
        FAIL() << "logged in with a wrong password";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("password authentication failed"))) << e.what();
        EXPECT_FALSE(e.text().contains(QLatin1String("wrong-password"))) << e.what();
        EXPECT_FALSE(e.text().contains(QLatin1Char('\n'))) << e.what();
    }
}

// Addresses that hold a secret, and the secret that must not be told back.
struct SecretAddress {
    const char *address;
    const char *keyword;
};

void PrintTo(const SecretAddress &a, std::ostream *os)
{
    *os << a.address;
}

class SecretAddressTest : public ::testing::TestWithParam<SecretAddress> {};

TEST_P(SecretAddressTest, IsRefusedWithTheReasonAndWithoutTheSecret)
{
    const QString address = QString::fromLatin1(GetParam().address);
    const QString refusal = serverAddressRefusal(address);
    EXPECT_TRUE(refusal.contains(QLatin1String(GetParam().keyword))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QLatin1String("password file"))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QLatin1String("s3cr3t"))) << refusal.toStdString();
    try {
        openServerDatabase(address);
        FAIL() << "opened";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.text(), refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SecretAddressTest,
    ::testing::Values(SecretAddress{"postgresql://station:s3cr3t@db.line/line", "password"},
                      SecretAddress{"postgres://station:s3cr3t@/line?host=/run/x", "password"},
                      SecretAddress{"postgresql://db.line/line?password=s3cr3t", "password"},
                      SecretAddress{"host=db.line dbname=line password=s3cr3t", "password"},
                      SecretAddress{"host=db.line sslpassword='s3cr3t x'", "sslpassword"}),
    [](const auto &info) { return "Address" + std::to_string(info.index); });

TEST(ServerAddress, WithoutASecretIsTakenAndUnreadableIsToldWithoutRepeatingIt)
{
    for (const char *address :
         {"postgresql://station@db.line:5433/line", "host=/run/postgresql dbname=line user=station",
          "service=line", "postgresql:///line"})
        EXPECT_EQ(serverAddressRefusal(QString::fromLatin1(address)), QString()) << address;
    for (const char *address :
         {"postgresql://station:s3cr3t@[db.line/line", "host=db.line password", "s3cr3t"}) {
        const QString refusal = serverAddressRefusal(QString::fromLatin1(address));
        EXPECT_FALSE(refusal.isEmpty()) << address;
        EXPECT_FALSE(refusal.contains(QLatin1String("s3cr3t"))) << refusal.toStdString();
    }
}

} // namespace
} // namespace results
