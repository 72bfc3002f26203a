#pragma once

#include "measurements.h"
#include "plan.h"
#include "plan_fields.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace board_test {

// All a plan knows of a kind of step.
struct KindRow {
    StepKind kind;
    QString name;                                   // as a plan spells it
    std::map<QString, Field> fields = {};           // keys besides kind, name, enabled and limits
    std::vector<MeasurementKind> measurements = {}; // in the order a report lists them
    // Keys a step of the kind cannot do without, each with what the fault calls it.
    std::vector<std::pair<QString, QString>> needs = {};
    std::vector<int> defaultChannels = {}; // the inputs measured when the plan names none
    // A check of the whole step beyond each value's own, or none.
    std::function<void(const StepPlan &, const QString &place, Faults &)> check = {};
};

// One row per kind, in the order of StepKind.
const std::vector<KindRow> &kindTable();

// The row of `kind`.
const KindRow &kindRow(StepKind kind);

} // namespace board_test
