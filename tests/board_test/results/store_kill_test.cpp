// A station killed (SIGKILL) at each point of a run's write: the database afterwards holds the
// run whole or not at all, and the runs stored before it, with the line report's summary of
// exactly those.
#include "line_fixture.h"
#include "qt_printers.h"
#include "run_store.h"
#include "sqlite_database.h"
#include "store_reading.h"
#include "summary_check.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace results {
namespace {

using line_fixture::StoredCounts;

QString childOutput(QProcess &child)
{
    child.waitForReadyRead(30000);
    return QString::fromLatin1(child.readLine()).trimmed();
}

TEST(StoreKillTest, ARunKilledAtEachPointOfItsWriteIsThereWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("station.sqlite"));
    const auto earlier = line_fixture::defaultSizedRun(
        QStringLiteral("K0"), QStringLiteral("2027-01-02T09:00:00.000Z"), 0);
    ASSERT_FALSE(storeRun(file, {&earlier, QStringLiteral("earlier"), {}, {}, 0, {}}));
    const StoredCounts whole{1, 6, 34, 2};
    int killedAt = 0;
    for (bool stored = false; !stored; ++killedAt) {
        QProcess child;
        child.start(QStringLiteral(STORE_CHILD), {file, QString::number(killedAt)});
        ASSERT_TRUE(child.waitForStarted());
        const QString said = childOutput(child);
        ASSERT_TRUE(said == QLatin1String("paused") || said == QLatin1String("stored"))
            << said.toStdString() << child.readAllStandardError().toStdString();
        stored = said == QLatin1String("stored");
        if (!stored)
            child.kill(); // SIGKILL: no handler, no rollback, the transaction left open
        ASSERT_TRUE(child.waitForFinished(30000));

        SqliteDatabase db(file);
        EXPECT_EQ(line_fixture::countsOf(db, QStringLiteral("killed-run")),
                  stored ? whole : StoredCounts{})
            << "killed before call " << killedAt;
        EXPECT_EQ(line_fixture::countsOf(db, QStringLiteral("earlier")),
                  (StoredCounts{1, 6, 34, 0}));
        EXPECT_EQ(summaryTotals(db), rowTotals(db)) << "killed before call " << killedAt;
        EXPECT_EQ(summaryTotals(db).runs, stored ? 2 : 1);
    }
    EXPECT_GT(killedAt, 40) << "killed before every statement of the write once";
}

} // namespace
} // namespace results
