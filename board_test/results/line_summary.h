#pragma once

#include "database.h"

#include <QString>
#include <QStringList>

namespace results {

// The line report's sums kept beside the runs, so that a year is read in tens of thousands of
// rows instead of every value: per plan and hour of start, the runs and each measurement's
// extremes; per plan and day, each measurement's count, sums, failures and extremes; per plan and
// month, each measurement's values counted on fine grids fixed by its limits. Interrupted runs
// count nowhere. A run is added once: summarized_run holds the runs added, written in the same
// transaction as their sums.

// Schema 4: the summary's tables.
QStringList summaryMigration();

// Adds the runs already there to a summary just made (schema 4's migration, in its transaction).
void backFillSummary(Database &db);

// Adds the runs of `runIds` not added yet to the summary, and marks them. Called inside the
// transaction that wrote the runs (a station's write, a sync's batch), so that the runs and their
// sums are there together or not at all.
void addToSummary(Database &db, const Params &runIds);

// A grid's width and origin, as SQL over a measurement's limits (`low`, `high`: SQL expressions,
// NULL where it has none) and the grid's parts (`parts`): the values' fine bins are
// FLOOR((value - origin) / width), kept within +-kSummaryBinReach.
QString gridOrigin(const QString &low, const QString &high);
QString gridWidth(const QString &low, const QString &high, const QString &parts);
inline constexpr int kSummaryBinReach = 8192;

} // namespace results
