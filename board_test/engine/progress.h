#pragma once

#include "plan.h"
#include "result.h"

#include <QString>

namespace board_test {

// What a front end hears while a test runs; every call on the engine's thread.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void stepStarted(int index, int count, const StepPlan &step, double expectedSeconds)
    {
        (void)index, (void)count, (void)step, (void)expectedSeconds;
    }
    // From 0 to 1 within the current step.
    virtual void stepProgress(double fraction) { (void)fraction; }
    virtual void note(const QString &line) { (void)line; }
    virtual void stepEnded(const StepResult &result) { (void)result; }
};

} // namespace board_test
