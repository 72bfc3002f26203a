#pragma once

#include "cli_environment.h"
#include "cli_options.h"

namespace cli {

// The line report from the database asked for (or the station's own): the figures as a table
// or, with `json`, one JSON object on stdout, and the PDF asked for; with a serial, that
// board's history instead. Returns the exit status.
int runLineReport(const LineReportRequest &request, bool json, Environment &env);

} // namespace cli
