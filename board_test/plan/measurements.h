#pragma once

#include "plan.h"

#include <QString>

#include <vector>

namespace board_test {

// A measurement a step of some kind takes: the name its limit goes by, and its units.
struct MeasurementKind {
    QString name;
    QString units;
    QString meaning;
};

// The measurements of a kind of step, in the order a report lists them.
const std::vector<MeasurementKind> &measurementsOf(StepKind kind);

} // namespace board_test
