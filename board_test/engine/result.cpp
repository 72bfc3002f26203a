/*
 * Turns values into outcomes, outcomes into a verdict, and both into text. A value is judged once
 * against its limit, and the verdict looks only at the outcomes of the steps.
 */
#include "result.h"

#include <cmath>

namespace board_test {

QString outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Passed:
        return QStringLiteral("passed");
    case Outcome::Failed:
        return QStringLiteral("failed");
    case Outcome::Error:
        return QStringLiteral("error");
    case Outcome::NotRun:
        return QStringLiteral("not run");
    }
    return {};
}

QString verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Passed:
        return QStringLiteral("passed");
    case Verdict::Failed:
        return QStringLiteral("failed");
    case Verdict::FixtureError:
        return QStringLiteral("fixture error");
    case Verdict::NoDevice:
        return QStringLiteral("no device");
    case Verdict::Interrupted:
        return QStringLiteral("interrupted");
    }
    return {};
}

Outcome judge(double value, const std::optional<Limit> &limit)
{
    // Without a limit only a NaN fails.
    if (!limit)
        return std::isnan(value) ? Outcome::Failed : Outcome::Passed;
    // Must come before the comparisons: both are false for a NaN, which would otherwise pass. The
    // bounds themselves pass.
    if (std::isnan(value))
        return Outcome::Failed;
    if (limit->low && value < *limit->low)
        return Outcome::Failed;
    if (limit->high && value > *limit->high)
        return Outcome::Failed;
    return Outcome::Passed;
}

Verdict verdictOf(const std::vector<StepResult> &steps)
{
    bool failed = false;
    for (const StepResult &s : steps) {
        // Returns at once, so an error outranks a failure found earlier. NotRun does not count
        // against the verdict, and an empty list gives Passed.
        if (s.outcome == Outcome::Error)
            return Verdict::FixtureError;
        failed = failed || s.outcome == Outcome::Failed;
    }
    return failed ? Verdict::Failed : Verdict::Passed;
}

} // namespace board_test
