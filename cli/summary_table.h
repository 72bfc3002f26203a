#pragma once

#include "run_report.h"

#include <QString>

namespace cli {

// The summary for a reader: one labelled line per figure, then the gaps and the verdict.
QString summaryTable(const RunReport &report);

} // namespace cli
