/*
 * Ties each kind of step to the function that runs it and the function that estimates its length.
 * A lookup turns the StepKind value into an index, so it needs no search. The estimates divide by
 * the planned rate, because the board's real rate is known only once a stream has started.
 */
#include "kind_runs.h"

#include "code_density.h"
#include "sine_record.h"
#include "steps.h"

namespace board_test {
namespace {

double integritySeconds(const StepPlan &plan)
{
    return plan.seconds;
}

double noiseSeconds(const StepPlan &plan)
{
    return plan.scans / plan.rateHz;
}

double loopbackSeconds(const StepPlan &plan)
{
    // The count comes from sweepCodes, as the added carries can make it exceed plan.points. With
    // 0.01 s of settling and 100 scans at 10000 Hz, each code costs 0.02 s.
    return double(sweepCodes(plan.points).size()) *
           (plan.settleSeconds + plan.averageScans / plan.rateHz);
}

double sineSeconds(const StepPlan &plan)
{
    return double(chooseSineRecord(plan.rateHz, plan.frequencyHz, 65536, 4096, 1 << 20).samples) /
           plan.rateHz;
}

double histogramSeconds(const StepPlan &plan)
{
    return double(histogramRecordLength(16, plan.dnlResolutionLsb, twoSidedZ(plan.confidence))) /
           plan.rateHz;
}

double digitalSeconds(const StepPlan &)
{
    return 0.1;
}

} // namespace

const std::vector<KindRun> &kindRuns()
{
    // A row out of order would run the wrong step: kindRun goes by position and does not compare
    // the kind field.
    static const std::vector<KindRun> table{
        {StepKind::Integrity, runIntegrity, integritySeconds},
        {StepKind::Noise, runNoise, noiseSeconds},
        {StepKind::Loopback, runLoopback, loopbackSeconds},
        {StepKind::Sine, runSine, sineSeconds},
        {StepKind::Histogram, runHistogram, histogramSeconds},
        {StepKind::Digital, runDigital, digitalSeconds},
    };
    return table;
}

const KindRun &kindRun(StepKind kind)
{
    return kindRuns().at(std::size_t(kind));
}

double expectedSeconds(const StepPlan &plan)
{
    return kindRun(plan.kind).expectedSeconds(plan);
}

} // namespace board_test
