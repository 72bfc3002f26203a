#pragma once

#include "measurement_text.h" // measurementLine, for the record's readers
#include "result.h"

#include <QJsonObject>

namespace board_test {

inline constexpr int kRecordVersion = 1;

// The machine-readable record of a board test; `plan` is the plan document as given.
// Numbers that JSON cannot hold (not a number, infinite) are written as null.
QJsonObject recordJson(const BoardTestResult &r, const QJsonObject &plan);

} // namespace board_test
