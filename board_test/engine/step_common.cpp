#include "code_density.h"
#include "measurements.h"
#include "sine_record.h"
#include "steps.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace board_test {

void measure(StepResult &result, const StepPlan &plan, const QString &name, const QString &label,
             double value, std::optional<double> uncertainty)
{
    Measurement m;
    m.name = name;
    m.label = label;
    for (const MeasurementKind &k : measurementsOf(plan.kind))
        if (k.name == name)
            m.units = k.units;
    m.value = value;
    if (const auto limit = plan.limits.find(name); limit != plan.limits.end())
        m.limit = limit->second;
    m.outcome = judge(value, m.limit);
    m.uncertainty = uncertainty;
    result.measurements.push_back(m);
}

std::vector<int> sweepCodes(int points)
{
    std::set<int> codes;
    for (int i = 0; i < points; ++i)
        codes.insert(int(std::lround(65535.0 * i / std::max(1, points - 1))));
    for (int carry = 0x1000; carry < 0x10000; carry += 0x1000) {
        codes.insert(carry - 1);
        codes.insert(carry);
    }
    return {codes.begin(), codes.end()};
}

double expectedSeconds(const StepPlan &plan)
{
    switch (plan.kind) {
    case StepKind::Integrity:
        return plan.seconds;
    case StepKind::Noise:
        return plan.scans / plan.rateHz;
    case StepKind::Loopback:
        return double(sweepCodes(plan.points).size()) *
               (plan.settleSeconds + plan.averageScans / plan.rateHz);
    case StepKind::Sine:
        return double(
                   chooseSineRecord(plan.rateHz, plan.frequencyHz, 65536, 4096, 1 << 20).samples) /
               plan.rateHz;
    case StepKind::Histogram:
        return double(
                   histogramRecordLength(16, plan.dnlResolutionLsb, twoSidedZ(plan.confidence))) /
               plan.rateHz;
    case StepKind::Digital:
        return 0.1;
    }
    return 0;
}

} // namespace board_test
