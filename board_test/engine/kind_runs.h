#pragma once

#include "plan.h"
#include "result.h"
#include "test_bench.h"

#include <vector>

namespace board_test {

// All the engine knows of a kind of step.
struct KindRun {
    StepKind kind;
    void (*run)(const StepPlan &plan, Bench &bench, StepResult &result);
    double (*expectedSeconds)(const StepPlan &plan); // for progress
};

// One row per kind, in the order of StepKind.
const std::vector<KindRun> &kindRuns();

// The row of `kind`.
const KindRun &kindRun(StepKind kind);

} // namespace board_test
