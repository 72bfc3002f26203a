#pragma once

#include "database.h"
#include "result.h"

#include <QString>

namespace line_test {

inline constexpr int kMeasurementsPerRun = 34; // as the default plan takes

// Run number `index` of a year of a made-up line, the same for the same index: the default
// plan's size (line_fixture::defaultSizedRun), one run in twelve failing its first measurement,
// every tenth run a retest of the serial before it. Runs follow each other by 150 s from
// 2026-01-01.
board_test::BoardTestResult generatedResult(int index);

// Writes runs `first` .. `first + count - 1` as `station` through the station's own writer,
// each in its transaction as a station stores them. Their UUIDs depend on station and index.
void writeGeneratedRuns(results::Database &db, int first, int count, const QString &station);

} // namespace line_test
