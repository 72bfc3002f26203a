#pragma once

#include "measurements.h"
#include "plan.h"
#include "plan_fields.h"

#include <QString>

#include <map>
#include <vector>

namespace board_test {

// All a plan knows of a kind of step.
struct KindRow {
    StepKind kind;
    QString name;                              // as a plan spells it
    std::map<QString, Field> fields;           // keys besides kind, name, enabled and limits
    std::vector<MeasurementKind> measurements; // in the order a report lists them
};

// One row per kind, in the order of StepKind.
const std::vector<KindRow> &kindTable();

// The row of `kind`.
const KindRow &kindRow(StepKind kind);

} // namespace board_test
