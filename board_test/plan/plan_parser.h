#pragma once

#include "plan.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace board_test {

// A fault of a plan and where it is: a path such as steps[2].limits.gainErrorPercent.low, or
// line:column for a file that is not JSON.
struct PlanError {
    QString place;
    QString message;
    QString text() const { return place + QStringLiteral(": ") + message; }
};

using ParsedPlan = std::variant<Plan, std::vector<PlanError>>;

// Reads a plan (planVersion 1) and checks it whole before anything runs: unknown keys, wrong
// types, channels and outputs out of range, values that cannot be, limits of unknown
// measurements, units that are not the measurement's, and a low above a high. Every fault is
// reported, not only the first.
ParsedPlan parsePlan(const QByteArray &json);

} // namespace board_test
