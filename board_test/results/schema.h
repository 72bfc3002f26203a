#pragma once

#include "database.h"

#include <QStringList>

#include <vector>

namespace results {

// The version this program writes and reads; a database at an older one is migrated.
inline constexpr int kSchemaVersion = 4;
// The version that added the line report's summary.
inline constexpr int kSummarySchema = 4;

// The statements that take a database from version `n - 1` to `n` (index n - 1), written once
// for SQLite and PostgreSQL alike: TEXT, BIGINT and DOUBLE PRECISION only, no generated keys (a
// run's UUID and the indexes of its steps and measurements key every row, so a run copies from
// one database to another unchanged), times as ISO 8601 UTC texts (they sort as times).
const std::vector<QStringList> &migrations();

// The schema's version in `db`, read without writing: 0 for an empty database.
int schemaVersion(Database &db);

// Brings `db` to kSchemaVersion in one transaction, or to `upTo` (tests make older ones). A
// database newer than this program is refused (DatabaseError), never written.
void migrate(Database &db, int upTo = kSchemaVersion);

// Refuses a database this program cannot read: empty, or newer than it.
void requireReadable(Database &db);

} // namespace results
