#pragma once

#include "cli_environment.h"
#include "cli_options.h"

namespace cli {

// The board test from the command line: reads and checks the plan before any device call,
// runs it with progress on a terminal, prints the measurements and the verdict (with `json`,
// the record as --results writes it), writes the record files asked for and stores the run in
// the results database `resultsDb` (none when empty). Returns the exit status.
int runBoardTestSession(const BoardTestRequest &request, bool json, const QString &resultsDb,
                        Environment &env);

// The default plan, as --print-default-plan writes it.
int printDefaultPlan(Environment &env);

} // namespace cli
