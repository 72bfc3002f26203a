#pragma once

#include "normal_quantile.h"
#include "plan.h"
#include "result.h"
#include "test_bench.h"

namespace board_test {

// Each kind of step: streams or drives what it needs through the bench and fills its result.
// A FixtureError or Cancelled may leave them; the runner records it.
void runIntegrity(const StepPlan &plan, Bench &bench, StepResult &result);
void runNoise(const StepPlan &plan, Bench &bench, StepResult &result);
void runLoopback(const StepPlan &plan, Bench &bench, StepResult &result);
void runSine(const StepPlan &plan, Bench &bench, StepResult &result);
void runHistogram(const StepPlan &plan, Bench &bench, StepResult &result);
void runDigital(const StepPlan &plan, Bench &bench, StepResult &result);

// The seconds a step will take, for progress; histogram steps name theirs before they start.
double expectedSeconds(const StepPlan &plan);

// Adds a measurement with the plan's limit for it, judged.
void measure(StepResult &result, const StepPlan &plan, const QString &name, const QString &label,
             double value, std::optional<double> uncertainty = std::nullopt);

// The sweep of a loopback step: the plan's evenly spaced codes and the carries of the top four
// bits (each 0x?FFF and the code after), in rising order without repeats.
std::vector<int> sweepCodes(int points);

} // namespace board_test
