#pragma once

#include "database.h"
#include "result.h"
#include "run_store.h"

#include <QString>

namespace line_test {

inline constexpr int kMeasurementsPerRun = 34; // as the default plan takes

// Run number `index` of a made-up line, the same for the same index: six steps of every kind,
// 34 measurements with limits (two of them one-sided), values drawn from a generator seeded by
// the index, about one run in twelve failing a limit; every tenth run tests the serial of the
// run before it again. Runs follow each other by 150 s from 2026-01-01.
board_test::BoardTestResult generatedResult(int index);

// Writes runs `first` .. `first + count - 1` as `station` through the station's own writer
// (each in its transaction, as a station stores them). Their UUIDs depend on the station and
// the index only.
void writeGeneratedRuns(results::Database &db, int first, int count, const QString &station);

// The UUID of that run.
QString generatedRunId(int index, const QString &station);

} // namespace line_test
