#include "qt_printers.h"
#include "schema.h"
#include "sqlite_database.h"
#include "summary_check.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace results {
namespace {

class SchemaTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("r.sqlite")); }
};

TEST_F(SchemaTest, AnEmptyDatabaseIsBroughtToTheCurrentVersion)
{
    SqliteDatabase db(file());
    EXPECT_EQ(schemaVersion(db), 0);
    migrate(db);
    EXPECT_EQ(schemaVersion(db), kSchemaVersion);
    migrate(db); // again: nothing to do
    EXPECT_EQ(schemaVersion(db), kSchemaVersion);
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM schema_version"))[0][0],
              Value(std::int64_t(1)));
}

// A station's file made by the first version keeps its runs and gains what came later.
TEST_F(SchemaTest, AVersionOneDatabaseIsMigratedWithItsRunsKept)
{
    {
        SqliteDatabase db(file());
        migrate(db, 1);
        db.exec(QStringLiteral("INSERT INTO unit VALUES ('B1', '2027-01-02T10:00:00Z')"));
        db.exec(QStringLiteral(
            "INSERT INTO run VALUES ('u-1', 'B1', 'st', 'op', '0.1', 'lib', 'plan', 'sha',"
            " '2027-01-02T10:00:00Z', 1.5, 'passed', '', 0, 1)"));
        db.exec(
            QStringLiteral("INSERT INTO step VALUES ('u-1', 0, 'noise', 'n', 'passed', '', 1)"));
        db.exec(QStringLiteral("INSERT INTO measurement VALUES"
                               " ('u-1', 0, 0, 'rms', 'input 0', 0.5, 'LSB', NULL, 1, 'passed')"));
        EXPECT_THROW(db.query(QStringLiteral("SELECT uncertainty FROM measurement")),
                     DatabaseError);
    }
    SqliteDatabase db(file());
    EXPECT_EQ(schemaVersion(db), 1);
    migrate(db);
    EXPECT_EQ(schemaVersion(db), kSchemaVersion);
    const auto rows =
        db.query(QStringLiteral("SELECT name, value, high_limit, uncertainty FROM measurement"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(toText(rows[0][0]), QStringLiteral("rms"));
    EXPECT_EQ(toDouble(rows[0][1]), 0.5);
    EXPECT_EQ(toDouble(rows[0][2]), 1.0);
    EXPECT_TRUE(isNull(rows[0][3]));
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM run"))[0][0], Value(std::int64_t(1)));
}

// The runs of a database older than the line report's summary are added to it by the
// migration, once; an interrupted run counts nowhere, a value that was not a number only as a
// failure.
TEST_F(SchemaTest, TheMigrationAddsTheRunsAlreadyThereToTheSummaryOnce)
{
    {
        SqliteDatabase db(file());
        migrate(db, kSummarySchema - 1);
        db.exec(QStringLiteral("INSERT INTO unit VALUES ('B1', '2027-01-02T10:00:00.000Z')"));
        struct Run {
            const char *id, *start, *verdict;
            double rms;
            std::optional<double> offset;
        };
        const Run runs[] = {{"u-1", "2027-01-02T10:00:00.000Z", "passed", 0.5, 0.1},
                            {"u-2", "2027-01-02T10:30:00.000Z", "interrupted", 9, 9},
                            {"u-3", "2027-01-03T08:00:00.000Z", "failed", 1.5, std::nullopt}};
        for (const Run &r : runs) {
            const QString id = QString::fromLatin1(r.id);
            db.exec(QStringLiteral("INSERT INTO run VALUES ($1, 'B1', 'st', 'op', '0.1', 'lib',"
                                   " 'plan', 'sha', $2, 1.5, $3, '', 0, 1)"),
                    {id, QString::fromLatin1(r.start), QString::fromLatin1(r.verdict)});
            db.exec(
                QStringLiteral("INSERT INTO step VALUES ($1, 0, 'noise', 'n', 'passed', '', 1)"),
                {id});
            db.exec(QStringLiteral("INSERT INTO measurement (run_id, step_index,"
                                   " measurement_index, name, taken_on, value, units, low_limit,"
                                   " high_limit, outcome) VALUES ($1, 0, 0, 'rms', 'input 0', $2,"
                                   " 'LSB', NULL, 1, $3), ($1, 0, 1, 'offset', 'input 0', $4,"
                                   " 'LSB', -1, 1, $5)"),
                    {id, r.rms, QString::fromLatin1(r.rms > 1 ? "failed" : "passed"),
                     r.offset ? Value(*r.offset) : Value(),
                     QString::fromLatin1(r.offset ? "passed" : "error")});
        }
    }
    SqliteDatabase db(file());
    migrate(db);
    const SummaryTotals held{3, 2, 3, 3}; // u-1's two values and u-3's one
    EXPECT_EQ(summaryTotals(db), held);
    EXPECT_EQ(summaryTotals(db), rowTotals(db));
    expectSummaryAsRows(db, {}, {}, 2);
    migrate(db);
    EXPECT_EQ(summaryTotals(db), held);
}

TEST_F(SchemaTest, ADatabaseFromANewerProgramIsRefusedAndLeftAsItIs)
{
    SqliteDatabase db(file());
    migrate(db);
    db.exec(QStringLiteral("UPDATE schema_version SET version = $1"),
            {std::int64_t(kSchemaVersion + 1)});
    try {
        migrate(db);
        FAIL() << "wrote a newer database";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("newer than this program"))) << e.what();
    }
    EXPECT_THROW(requireReadable(db), DatabaseError);
    EXPECT_EQ(schemaVersion(db), kSchemaVersion + 1);
}

TEST_F(SchemaTest, AnEmptyDatabaseIsNotReadAsOneWithoutRuns)
{
    SqliteDatabase db(file());
    EXPECT_THROW(requireReadable(db), DatabaseError);
    EXPECT_EQ(toInt(db.query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))[0][0]), 0)
        << "reading wrote nothing";
    migrate(db);
    EXPECT_NO_THROW(requireReadable(db));
}

} // namespace
} // namespace results
