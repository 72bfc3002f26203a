#pragma once

#include "result.h"

#include <QString>

namespace cli {

// The board test for a terminal: each step's outcome, then its measurements as rows of one
// table aligned across all steps (measurement, taken on, value, units, limits, outcome), each pin's
// diagnosis under its measurement, and the verdict as the Board Test window words it.
QString boardTestTable(const board_test::BoardTestResult &result);

} // namespace cli
