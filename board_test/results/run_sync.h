#pragma once

#include "database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace results {

// A table a run's copy fills, its columns in the order they are read and written, and what
// its rows are selected by: the runs' UUIDs (or, for the units, the runs' serials).
struct CopiedTable {
    QString name;
    QStringList columns;
};

// The tables of a run in the order their keys need: unit, run, step, measurement, files (the last).
const std::vector<CopiedTable> &copiedTables();

struct SyncOutcome {
    int stationRuns = 0;  // the station holds
    int alreadyThere = 0; // of those, the line's database held before
    int sent = 0;         // committed on the line's database by this call
    int filesUpdated = 0; // record files of runs there already, saved on the station since
    QString failure;      // why it stopped before the end; empty when every run is there
};

struct SyncOptions {
    int runsPerTransaction = 200;
    // After each transaction the line's database committed, with the runs sent so far.
    std::function<void(int sent, int toSend)> afterCommit;
};

// Sends every run of the station's database that the line's database does not hold yet, whole,
// in transactions of a few runs each: a failure at any point leaves each run there whole or not
// at all, and a run already there (sent before, or by a call that failed after the commit) is
// never written twice. Record files saved on the station after their run was sent follow. The
// line's database gets the schema if it has none yet. The station's database is only read
// (once brought to the current schema).
SyncOutcome syncRuns(Database &station, Database &line, const SyncOptions &options = {});

} // namespace results
