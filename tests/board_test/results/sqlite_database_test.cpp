/*
 * Runs the SQLite database class against a real file and checks what comes back through query() or
 * as a thrown DatabaseError. Each fixture test opens its own connection on the path from file(),
 * creates the tables it needs, then writes and reads with numbered parameters. The last test needs
 * no database: it checks the functions that read or make a single Value.
 */
#include "qt_printers.h"
#include "sqlite_database.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace results {
namespace {

class SqliteDatabaseTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // directory and no database file.
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("t.sqlite")); }
};

TEST_F(SqliteDatabaseTest, BindsParametersByTheirNumberAndReadsTypesBack)
{
    SqliteDatabase db(file());
    db.exec(QStringLiteral("CREATE TABLE t (i BIGINT, d DOUBLE PRECISION, s TEXT, n TEXT)"));
    // $2 before $1 in the text: bound by number, not by place.
    db.exec(QStringLiteral("INSERT INTO t (d, i, s, n) VALUES ($2, $1, $3, $4)"),
            {std::int64_t(7), 2.5, QStringLiteral("x"), Value()});
    const auto rows = db.query(QStringLiteral("SELECT i, d, s, n FROM t"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(rows[0][0]), 7);
    EXPECT_EQ(std::get<double>(rows[0][1]), 2.5);
    EXPECT_EQ(std::get<QString>(rows[0][2]), QStringLiteral("x"));
    // The Value() bound as $4 comes back as null, not as an empty text.
    EXPECT_TRUE(isNull(rows[0][3]));
}

TEST_F(SqliteDatabaseTest, ATextThatLooksLikeSqlIsStoredAsText)
{
    SqliteDatabase db(file());
    db.exec(QStringLiteral("CREATE TABLE t (s TEXT)"));
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    db.exec(QStringLiteral("INSERT INTO t (s) VALUES ($1)"), {hostile});
    const auto rows = db.query(QStringLiteral("SELECT s FROM t WHERE s = $1"), {hostile});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(toText(rows[0][0]), hostile);
}

TEST_F(SqliteDatabaseTest, WrongNumberOfParametersIsAnError)
{
    SqliteDatabase db(file());
    db.exec(QStringLiteral("CREATE TABLE t (a TEXT, b TEXT)"));
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO t VALUES ($1, $2)"), {QStringLiteral("a")}),
                 DatabaseError);
    // Two placeholders and two values, but $3 points past the end of the list, so comparing the
    // counts alone would not catch it.
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO t VALUES ($1, $3)"),
                         {QStringLiteral("a"), QStringLiteral("b")}),
                 DatabaseError);
}

TEST_F(SqliteDatabaseTest, ATransactionLeftWithoutCommitIsRolledBack)
{
    SqliteDatabase db(file());
    db.exec(QStringLiteral("CREATE TABLE t (s TEXT)"));
    {
        // Leaving the inner scope destroys t without commit(), which undoes the insert before the
        // second transaction begins.
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO t VALUES ($1)"), {QStringLiteral("lost")});
    }
    {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO t VALUES ($1)"), {QStringLiteral("kept")});
        t.commit();
    }
    const auto rows = db.query(QStringLiteral("SELECT s FROM t"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(toText(rows[0][0]), QStringLiteral("kept"));
}

TEST_F(SqliteDatabaseTest, RunsInWriteAheadLogModeWithForeignKeysChecked)
{
    SqliteDatabase db(file());
    EXPECT_EQ(toText(db.query(QStringLiteral("PRAGMA journal_mode"))[0][0]), QStringLiteral("wal"));
    db.exec(QStringLiteral("CREATE TABLE p (k TEXT PRIMARY KEY)"));
    db.exec(QStringLiteral("CREATE TABLE c (k TEXT REFERENCES p (k))"));
    // Table p is empty, so the reference to "none" must be refused. SQLite enforces foreign keys
    // only on connections that switch this on.
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO c VALUES ($1)"), {QStringLiteral("none")}),
                 DatabaseError);
}

TEST_F(SqliteDatabaseTest, AMissingFileIsNotCreatedWhereOnlyAnExistingOneWillDo)
{
    try {
        SqliteDatabase db(file(), OpenMode::ExistingOnly);
        FAIL() << "opened a file that is not there";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("no such results database"))) << e.what();
    }
    // SQLite normally creates a file it is asked to open, so the path must still be absent after
    // the refusal.
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST(ValueReading, AggregatesReadTheSameWhateverTypeTheDatabaseGaveThem)
{
    EXPECT_EQ(toInt(Value(3.0)), 3);
    EXPECT_EQ(toDouble(Value(std::int64_t(3))), 3.0);
    EXPECT_EQ(toText(Value()), QString());
    // NaN and infinity both become null, while an ordinary 1.5 stays a double.
    EXPECT_TRUE(isNull(realOrNull(std::nan(""))));
    EXPECT_TRUE(isNull(realOrNull(INFINITY)));
    EXPECT_EQ(std::get<double>(realOrNull(1.5)), 1.5);
}

} // namespace
} // namespace results
