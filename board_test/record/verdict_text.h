#pragma once

#include "result.h"

#include <QString>

namespace board_test {

// The measurements of a record outside their limits.
int failedCount(const BoardTestResult &result);

// The verdict with its reason and the count of failed measurements, as the Board Test window
// and the command line both word it: "Verdict: failed (2 measurements outside their limits)".
QString verdictText(const BoardTestResult &result);

} // namespace board_test
