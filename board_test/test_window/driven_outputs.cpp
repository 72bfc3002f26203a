#include "driven_outputs.h"

#include <QStringList>

namespace board_test_window {

bool DrivenOutputs::covers(const DrivenOutputs &other) const
{
    return (dac0 || !other.dac0) && (dac1 || !other.dac1) && (portA || !other.portA);
}

DrivenOutputs drivenOutputs(const board_test::Plan &plan)
{
    // The rest is written to both outputs at the start and the end of every run.
    DrivenOutputs driven{true, true, plan.rest.portAOutput};
    for (const board_test::StepPlan &step : plan.steps) {
        if (!step.enabled)
            continue;
        if (step.kind == board_test::StepKind::Loopback) {
            driven.dac0 = driven.dac0 || step.output == 0;
            driven.dac1 = driven.dac1 || step.output == 1;
        }
        driven.portA = driven.portA || step.kind == board_test::StepKind::Digital;
    }
    return driven;
}

QString drivenOutputsText(const DrivenOutputs &driven)
{
    QStringList parts;
    if (driven.dac0)
        parts << QStringLiteral("analog output 0");
    if (driven.dac1)
        parts << QStringLiteral("analog output 1");
    if (driven.portA)
        parts << QStringLiteral("port A's eight lines (as outputs)");
    if (parts.isEmpty())
        return QStringLiteral("no output");
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last
                           : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace board_test_window
