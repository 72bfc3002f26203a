// ring-etest-cli --sync-results against a real PostgreSQL server of each test's own: what it
// sends, what it says when the server is away, and that the password shows nowhere: not in its
// arguments, the process list or its output.
#include "generated_runs.h"
#include "postgres_server.h"
#include "qt_printers.h"
#include "schema.h"
#include "server_database.h"
#include "sqlite_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <sys/stat.h>

namespace {

// Filled by position in finish(), so the order of the fields matters. Here both streams are kept
// as text.
struct Finished {
    int exitCode = -1;
    QString out, err;
};

// Gives each test a server, a role, a database, a password file and a station file with ten runs,
// so no test depends on what another one sent.
class SyncResultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<pg_test::PostgresServer>();
        // A machine without a usable server skips the test and does not fail it; the skip also
        // leaves SetUp, so nothing below runs without a server.
        if (!server->refusal().empty())
            GTEST_SKIP() << "no PostgreSQL server here: " << server->refusal();
        // Each test's own, since the others' processes are in the list too (one of them is
        // given its password on purpose, to be refused).
        password = QUuid::createUuid().toString(QUuid::Id128);
        // These helpers return the error text, so an empty string means success. The role is made
        // before the database that is given its name.
        ASSERT_EQ(server->createRole("station", password.toStdString()), "");
        ASSERT_EQ(server->createDatabase("line", "station"), "");
        passwordFile = QString::fromStdString(server->folder() + "/pgpass");
        // The line matches any host, port and database for the role station. The unnamed stream
        // closes at the end of the statement, so the file is complete before a child reads it.
        std::ofstream(passwordFile.toStdString())
            << "*:*:*:station:" << password.toStdString() << "\n";
        // libpq ignores a password file that the group or others can read, and the login would
        // then fail for want of a password.
        chmod(passwordFile.toLocal8Bit().constData(), 0600);
        stationFile = QString::fromStdString(server->folder() + "/station.sqlite");
        // A local object, gone at the end of SetUp, so the test does not hold the station file
        // open while a child works on it.
        results::SqliteDatabase station(stationFile);
        line_test::writeGeneratedRuns(station, 0, kRuns, QStringLiteral("station-a"));
    }

    QString url() const { return QString::fromStdString(server->url("line", "station")); }

    // Hands the password over by file, the one way these tests want to work; the arguments carry
    // only the address.
    void start(QProcess &p, const QStringList &arguments) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSFILE"), passwordFile);
        // libpq prefers this variable to the password file, so a value left in the tester's shell
        // would replace the one under test.
        env.remove(QStringLiteral("PGPASSWORD"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RING_ETEST_CLI_EXE), arguments);
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    static Finished finish(QProcess &p)
    {
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    Finished sync(const QString &address) const
    {
        QProcess p;
        start(p, {QStringLiteral("--sync-results"), address, QStringLiteral("--results-db"),
                  stationFile});
        return finish(p);
    }

    // Counts on the server itself, not through the program, so a wrong count in the program's
    // output cannot hide.
    std::int64_t lineRuns() const
    {
        // This query runs in the test's process, whose own environment has to name the file. It is
        // set on each call because each test has another file.
        qputenv("PGPASSFILE", passwordFile.toLocal8Bit());
        return results::toInt(results::openServerDatabase(url())
                                  ->query(QStringLiteral("SELECT COUNT(*) FROM run"))
                                  .at(0)
                                  .at(0));
    }

    // The expected texts "sent 10 runs" and "10 runs there already" spell this number out and must
    // change with it.
    static constexpr int kRuns = 10;
    std::unique_ptr<pg_test::PostgresServer> server;
    QString password, passwordFile, stationFile;
};

TEST_F(SyncResultsTest, SendsTheStationsRunsOnceAndKeepsThem)
{
    const Finished first = sync(url());
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.startsWith(QLatin1String("sent 10 runs to "))) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QLatin1String("0 runs there already")))
        << first.out.toStdString();
    EXPECT_EQ(lineRuns(), kRuns);
    // The same call again must recognise the ten runs and add none, so a station can repeat it
    // without harm.
    const Finished again = sync(url());
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.startsWith(QLatin1String("sent 0 runs to "))) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QLatin1String("10 runs there already")))
        << again.out.toStdString();
    EXPECT_EQ(lineRuns(), kRuns);
    // Looks at the station's file as well: sending copies the runs and must not take them away.
    results::SqliteDatabase station(stationFile, results::OpenMode::ExistingOnly);
    EXPECT_EQ(results::toInt(station.query(QStringLiteral("SELECT COUNT(*) FROM run")).at(0).at(0)),
              kRuns);
}

TEST_F(SyncResultsTest, StationsSendSideBySide)
{
    const QString second = QString::fromStdString(server->folder() + "/second.sqlite");
    {
        // The same generated runs as the first station's but under another station name; the line
        // has to keep them as different runs.
        results::SqliteDatabase station(second);
        line_test::writeGeneratedRuns(station, 0, kRuns, QStringLiteral("station-b"));
    }
    // The line's tables made first: stations that make them at the same moment may race, one
    // of them then told to call again.
    qputenv("PGPASSFILE", passwordFile.toLocal8Bit());
    results::migrate(*results::openServerDatabase(url()));
    QProcess a, b, again;
    // The three programs are started before one is waited for, so that they can overlap on the
    // server.
    start(a,
          {QStringLiteral("--sync-results"), url(), QStringLiteral("--results-db"), stationFile});
    start(b, {QStringLiteral("--sync-results"), url(), QStringLiteral("--results-db"), second});
    start(again, {QStringLiteral("--sync-results"), url(), QStringLiteral("--results-db"),
                  second}); // the same station twice at once
    for (QProcess *p : {&a, &b, &again}) {
        const Finished f = finish(*p);
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
    }
    // Three senders with ten runs each leave 20 and not 30, because two of them send the same
    // station's runs.
    EXPECT_EQ(lineRuns(), 2 * kRuns);
}

TEST_F(SyncResultsTest, AServerThatIsAwayIsToldInOneLineAndGetsTheRunsLater)
{
    server->stop();
    const Finished away = sync(url());
    // Code 9 stands for a server that could not be used; a refused address gives 1 instead.
    EXPECT_EQ(away.exitCode, 9);
    EXPECT_EQ(away.out, QString());
    // One newline means one complete line, so the operator gets a sentence and not a dump of the
    // driver's messages.
    EXPECT_EQ(away.err.count(QLatin1Char('\n')), 1) << away.err.toStdString();
    EXPECT_TRUE(away.err.contains(QLatin1String("the station keeps every run")))
        << away.err.toStdString();
    // The same server comes back with its role and database, so the second call needs no new
    // setup.
    ASSERT_EQ(server->start(), "");
    const Finished back = sync(url());
    EXPECT_EQ(back.exitCode, 0) << back.err.toStdString();
    EXPECT_TRUE(back.out.startsWith(QLatin1String("sent 10 runs"))) << back.out.toStdString();
    EXPECT_EQ(lineRuns(), kRuns);
}

TEST_F(SyncResultsTest, AnAddressWithAPasswordIsRefusedWithoutShowingIt)
{
    // The second address uses the socket folder as its host, which libpq accepts for a path. Both
    // spellings, URL and key=value, must be recognised as carrying a password.
    const QString host = QString::fromStdString(server->socketFolder());
    for (const QString &address :
         {QStringLiteral("postgresql://station:%1@localhost/line").arg(password),
          QStringLiteral("host='%1' dbname=line user=station password=%2").arg(host, password)}) {
        const Finished refused = sync(address);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.out, QString());
        EXPECT_TRUE(refused.err.contains(QLatin1String("password file")))
            << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains(password)) << refused.err.toStdString();
    }
    // Not even the schema was made: the program never logged in.
    EXPECT_EQ(server->execute("line", "SELECT 1 FROM run"),
              "ERROR:  relation \"run\" does not exist\nLINE 1: SELECT 1 FROM run\n                "
              "      ^\n");
}

// Equal JSON values, reals to their last few bits (the databases sum them in their own order).
void expectSameJson(const QJsonValue &a, const QJsonValue &b, const QString &at)
{
    // Asserted, since the branches below read both values by the type of the first one. A key
    // missing in `b` ends here too, as an undefined value.
    ASSERT_EQ(a.type(), b.type()) << at.toStdString();
    if (a.isDouble()) {
        // Relative for large numbers, absolute for small ones: around 2,000,000 the values may
        // differ by 0.002, below 1 by 1e-9.
        EXPECT_NEAR(a.toDouble(), b.toDouble(),
                    1e-9 * std::max({1.0, std::fabs(a.toDouble()), std::fabs(b.toDouble())}))
            << at.toStdString();
    } else if (a.isArray()) {
        ASSERT_EQ(a.toArray().size(), b.toArray().size()) << at.toStdString();
        for (qsizetype i = 0; i < a.toArray().size(); ++i)
            expectSameJson(a.toArray()[i], b.toArray()[i], at + QStringLiteral("[%1]").arg(i));
    } else if (a.isObject()) {
        // Qt returns the keys sorted, so the order in which they were written does not count.
        EXPECT_EQ(a.toObject().keys(), b.toObject().keys()) << at.toStdString();
        for (const QString &key : a.toObject().keys())
            expectSameJson(a.toObject()[key], b.toObject()[key], at + QLatin1Char('.') + key);
    } else {
        EXPECT_EQ(a, b) << at.toStdString();
    }
}

TEST_F(SyncResultsTest, TheLineReportOnTheServerGivesTheStationsFigures)
{
    ASSERT_EQ(sync(url()).exitCode, 0);
    // The same command for both sources, with --db as the one difference, so a difference in the
    // result comes from the database.
    const auto report = [this](const QString &db, const QStringList &more) {
        QProcess p;
        start(p, QStringList{QStringLiteral("--line-report"), QStringLiteral("--db"), db,
                             QStringLiteral("--json")} +
                     more);
        return finish(p);
    };
    // Once for the whole line and once for a single serial number, which take different options
    // through the report.
    for (const QStringList &more :
         {QStringList{}, QStringList{QStringLiteral("--serial"), QStringLiteral("SN000008")}}) {
        const Finished fromStation = report(stationFile, more);
        const Finished fromLine = report(url(), more);
        ASSERT_EQ(fromStation.exitCode, 0) << fromStation.err.toStdString();
        ASSERT_EQ(fromLine.exitCode, 0) << fromLine.err.toStdString();
        const QJsonDocument a = QJsonDocument::fromJson(fromStation.out.toUtf8());
        const QJsonDocument b = QJsonDocument::fromJson(fromLine.out.toUtf8());
        ASSERT_TRUE(a.isObject()) << fromStation.out.toStdString();
        // Two empty reports would compare as equal, so the first one must hold something.
        EXPECT_FALSE(a.object().isEmpty());
        // The path in a failure message begins with the extra options and so tells which of the
        // two reports differed.
        expectSameJson(a.object(), b.object(), more.join(QLatin1Char(' ')));
    }
}

TEST_F(SyncResultsTest, AStationWithoutRunsHasNothingToSend)
{
    // No file at all is the case meant here: it must count as nothing to send, with exit code 0,
    // and not as an error.
    QFile::remove(stationFile);
    const Finished none = sync(url());
    EXPECT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_TRUE(none.out.contains(QLatin1String("nothing to send"))) << none.out.toStdString();
    EXPECT_FALSE(QFile::exists(stationFile)); // not made by the sync
}

// Every process's command line, as `ps` shows them.
QString processList()
{
    QString all;
    // The listing also holds folders that are not processes, and processes may end meanwhile;
    // whatever has no readable cmdline is passed over. The zero bytes between arguments become
    // spaces.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(cmdline.readAll().replace('\0', ' ')) + QLatin1Char('\n');
    }
    return all;
}

TEST_F(SyncResultsTest, ThePasswordIsNeverInTheProcessListOrTheOutput)
{
    // The server held still: the program waits on its login while the process list is read.
    ASSERT_EQ(kill(server->postmasterPid(), SIGSTOP), 0);
    QProcess p;
    start(p,
          {QStringLiteral("--sync-results"), url(), QStringLiteral("--results-db"), stationFile});
    // Has to be read between the start and the SIGCONT below, while the child cannot finish its
    // login and is sure to be listed.
    const QString list = processList();
    kill(server->postmasterPid(), SIGCONT);
    // The counterpart to the next check: a list without the program would also be without the
    // password and prove nothing.
    EXPECT_TRUE(list.contains(QStringLiteral("--sync-results"))) << "the program was not seen";
    EXPECT_FALSE(list.contains(password));
    // The server must be running again by now, or this would wait for the full two minutes.
    const Finished sent = finish(p);
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // A wrong password in the file: told so, and neither password shown.
    std::ofstream(passwordFile.toStdString(), std::ios::trunc) << "*:*:*:station:Wrong-31b\n";
    // The file now holds another password, so the server is reached but refuses the login; the
    // code is 9, as for a server that is away.
    const Finished wrong = sync(url());
    EXPECT_EQ(wrong.exitCode, 9);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("password authentication failed")))
        << wrong.err.toStdString();
    // Each run is searched for both passwords, so the text of the failed login is covered as well
    // as that of the successful one.
    for (const Finished &f : {sent, wrong})
        for (const QString &secret : {password, QStringLiteral("Wrong-31b")}) {
            EXPECT_FALSE(f.out.contains(secret)) << f.out.toStdString();
            EXPECT_FALSE(f.err.contains(secret)) << f.err.toStdString();
        }
}

} // namespace
