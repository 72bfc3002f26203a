#pragma once

#include "cli_environment.h"

#include <QString>

namespace cli {

// --sync-results: sends the station's runs in the SQLite file `stationFile` that the line's
// PostgreSQL at `address` does not hold yet. One line says what was sent, or why nothing more
// could be (the station keeps every run and sends the rest next time). Returns the exit status.
int runSyncResults(const QString &address, const QString &stationFile, Environment &env);

} // namespace cli
