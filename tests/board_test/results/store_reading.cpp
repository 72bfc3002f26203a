/*
 * Counts the rows that four tables hold for one run id, so that a test can compare a stored run
 * with an absent one.
 */
#include "store_reading.h"

#include "schema.h"

namespace line_fixture {

StoredCounts countsOf(results::Database &db, const QString &runId)
{
    // At schema version 0 the counts are all zero and no table is queried.
    if (results::schemaVersion(db) == 0)
        return {};
    auto count = [&](const char *table) {
        return results::toInt(db.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE run_id = $1")
                                           .arg(QLatin1String(table)),
                                       {runId})
                                  .at(0)
                                  .at(0));
    };
    return {count("run"), count("step"), count("measurement"), count("files")};
}

} // namespace line_fixture
