#pragma once

#include "result.h"

#include <QByteArray>

namespace board_test {

// The record as JUnit XML, for test dashboards: one suite per step, one case per measurement,
// a case "fixture" with an error for a step the fixture stopped, cases of a step not run
// skipped (a step not run with no measurements gets one case, "step"). Characters that XML
// cannot hold become U+FFFD.
QByteArray junitXml(const BoardTestResult &r);

} // namespace board_test
