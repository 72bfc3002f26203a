/*
 * Works out which outputs a plan will drive and puts that into words for the confirmation.
 * `drivenOutputs()` starts from what the rest state drives and lets each enabled step add to it
 * through the function in its kind's row.
 */
#include "driven_outputs.h"

#include <QStringList>

namespace board_test_window {

// Covering is not equality: both outputs with port A cover both outputs alone, but not the
// reverse.
bool DrivenOutputs::covers(const DrivenOutputs &other) const
{
    return (dac0 || !other.dac0) && (dac1 || !other.dac1) && (portA || !other.portA);
}

namespace {

void driveOutput(const board_test::StepPlan &step, DrivenOutputs &driven)
{
    // Only ever sets a flag, so a later step cannot take back what an earlier one drives.
    driven.dac0 = driven.dac0 || step.output == 0;
    driven.dac1 = driven.dac1 || step.output == 1;
}

void drivePortA(const board_test::StepPlan &, DrivenOutputs &driven)
{
    driven.portA = true;
}

} // namespace

const std::vector<KindDrives> &kindDrives()
{
    using board_test::StepKind;
    // `drivenOutputs()` uses the kind's number as the index, so a row out of order would apply
    // another kind's function. A kind beyond the last row makes `at()` throw.
    static const std::vector<KindDrives> table{
        {StepKind::Integrity, nullptr},    {StepKind::Noise, nullptr},
        {StepKind::Loopback, driveOutput}, {StepKind::Sine, nullptr},
        {StepKind::Histogram, nullptr},    {StepKind::Digital, drivePortA},
    };
    return table;
}

DrivenOutputs drivenOutputs(const board_test::Plan &plan)
{
    // The rest is written to both outputs at the start and the end of every run.
    DrivenOutputs driven{true, true, plan.rest.portAOutput};
    for (const board_test::StepPlan &step : plan.steps)
        if (step.enabled)
            if (const auto drive = kindDrives().at(std::size_t(step.kind)).drive)
                drive(step, driven);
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
    // Taken off so that "and" comes before it: one part stands alone, two give "a and b", three
    // "a, b and c".
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last
                           : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace board_test_window
