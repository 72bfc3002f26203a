/*
 * Holds what several steps share: recording a judged measurement, and building the codes of a
 * loopback sweep.
 */
#include "measurements.h"
#include "steps.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <vortaq/scales.h>

namespace board_test {

void measure(StepResult &result, const StepPlan &plan, const QString &name, const QString &label,
             double value, std::optional<double> uncertainty)
{
    Measurement m;
    m.name = name;
    m.label = label;
    // A name not listed for this kind of step leaves the units empty.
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
    // Three points give zero, middle and full scale. The max avoids dividing by zero for a single
    // point, which gives code 0.
    for (int i = 0; i < points; ++i)
        codes.insert(int(std::lround(double(vortaq::kDacMaxCounts) * i / std::max(1, points - 1))));
    // Adds 15 pairs, from 0x0FFF and 0x1000 to 0xEFFF and 0xF000; the set sorts them in and drops
    // repeats.
    for (int carry = 0x1000; carry < 0x10000; carry += 0x1000) {
        codes.insert(carry - 1);
        codes.insert(carry);
    }
    return {codes.begin(), codes.end()};
}

} // namespace board_test
