/*
 * Words a verdict as one line, adding in brackets the stated reason and the number of failed
 * measurements, whichever of them there are.
 */
#include "verdict_text.h"

#include <QStringList>

namespace board_test {

int failedCount(const BoardTestResult &result)
{
    int failed = 0;
    for (const StepResult &s : result.steps)
        for (const Measurement &m : s.measurements)
            failed += m.outcome == Outcome::Failed;
    return failed;
}

QString verdictText(const BoardTestResult &result)
{
    QString text = QStringLiteral("Verdict: ") + verdictName(result.verdict);
    QStringList why;
    if (!result.verdictReason.isEmpty())
        why << result.verdictReason;
    if (const int failed = failedCount(result))
        why << QStringLiteral("%1 measurement%2 outside %3 limits")
                   .arg(failed)
                   .arg(failed == 1 ? "" : "s", failed == 1 ? "its" : "their");
    // Both parts are joined by "; ", and with neither the brackets are dropped.
    if (!why.isEmpty())
        text += QStringLiteral(" (%1)").arg(why.join(QStringLiteral("; ")));
    return text;
}

} // namespace board_test
