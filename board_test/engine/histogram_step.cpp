/*
 * Measures the converter's DNL, INL and missing codes from the code histogram of a sine that
 * slightly overdrives the input. The record length follows from the resolution and confidence the
 * plan asks for, and the stream is turned into codes as it arrives. Three conditions can reject
 * the record with a fixture error: the sine misses an end of the range, too few whole cycles, or
 * sampled phases too far apart. Only a record that passes them yields measurements, diagnostics,
 * curves and the raw histogram.
 */
#include "code_density.h"
#include "converter_scale.h"
#include "curve_names.h"
#include "steps.h"
#include "whole_cycle_figures.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace board_test {
namespace {

constexpr double kReadSeconds = 0.2;
constexpr std::size_t kMissingListed = 100;

// The codes of `wanted` samples of the plan's channel, whole cycles kept.
WholeCycleHistogram recordOf(const StepPlan &plan, Bench &bench, std::uint64_t wanted,
                             std::uint64_t &outside, double &realHz)
{
    const ConverterScale scale;
    const int channel = plan.channels.front();
    // Codes run from 0 to codes - 1, so this is the highest one.
    const auto top = std::uint32_t(scale.codes() - 1);
    WholeCycleHistogram record(std::size_t(scale.codes()), wanted);
    bool bottomSeen = false, topSeen = false;
    // Channels 0 up to the wanted one are scanned, hence channel + 1 of them. The read size is 0.2
    // s of samples but at least 1: a rate of 1000 Hz gives 200, while 2 Hz would round to 0.
    bench.stream(
        plan.rateHz, channel + 1,
        std::uint32_t(std::max(1.0, std::round(plan.rateHz * kReadSeconds))), std::nullopt,
        [&](std::span<const double> scans, const acquisition::ReadEvent &) {
            // Samples of a scan are interleaved. For channel 2 a scan holds three values, so the
            // loop takes indices 2, 5, 8 and so on. It also stops inside a read once the wanted
            // count is reached, so samplesSeen() never passes it.
            for (std::size_t i = std::size_t(channel);
                 i < scans.size() && record.samplesSeen() < wanted; i += std::size_t(channel + 1)) {
                const auto code = scale.code(scans[i]);
                // A sample outside the range has no code: it adds one to the count here, and it
                // matches neither end in the two comparisons below.
                outside += !code;
                bottomSeen = bottomSeen || code == 0u;
                topSeen = topSeen || code == top;
                // Samples without a code are passed on too, because the histogram's positions
                // count every sample and the cycle timing rests on them.
                record.add(code);
            }
            bench.progress().stepProgress(double(record.samplesSeen()) / double(wanted));
            return record.samplesSeen() < wanted;
        },
        [&](double hz) {
            realHz = hz;
            bench.progress().note(QStringLiteral("%1: %2 samples at %3 Hz, about %4 s")
                                      .arg(plan.name)
                                      .arg(wanted)
                                      .arg(hz)
                                      .arg(std::ceil(double(wanted) / hz)));
        });
    // Both end codes must have been seen, or codes near an end would lack samples because of the
    // sine's amplitude and look like converter errors.
    if (!bottomSeen || !topSeen)
        throw FixtureError("the sine does not reach both ends of the range: it must overdrive "
                           "the input slightly");
    return record;
}

// Has to pass before the figures are computed, since they compare the record's two halves and need
// cycles in both.
void checkCycles(const WholeCycleHistogram &record, double realHz)
{
    if (record.cycles() >= kLeastWholeCycles)
        return;
    throw FixtureError(QStringLiteral("too few cycles: %1 samples at %2 Hz hold %3 whole cycles "
                                      "of the sine, and a code-density record needs %4: raise "
                                      "its frequency, or ask a finer dnlResolutionLsb for a "
                                      "longer record")
                           .arg(record.samplesSeen())
                           .arg(realHz)
                           .arg(record.cycles())
                           .arg(kLeastWholeCycles)
                           .toStdString());
}

// A sine at exactly an eighth of the rate would land on only eight phases, leaving wide gaps that
// a longer record does not fill.
void checkPhases(const WholeCycleFigures &f, const WholeCycleHistogram &record, double realHz)
{
    if (f.phaseGapLsb <= kWidestPhaseGapLsb)
        return;
    throw FixtureError(
        QStringLiteral("the sine is locked to the sample clock: at %1 Hz and %2 Hz its samples "
                       "fall on phases up to %3 LSB apart at mid-scale, so the sampling alone "
                       "can skip codes: free the generator from the board's clock, or move it to "
                       "a frequency that is no simple fraction of the rate")
            .arg(record.cyclesPerSample() * realHz, 0, 'g', 9)
            .arg(realHz)
            .arg(f.phaseGapLsb, 0, 'g', 3)
            .toStdString());
}

void addCurves(StepResult &result, const CodeDensity &d)
{
    Curve dnl{QString(kDnlCurve), QStringLiteral("code"), QStringLiteral("LSB"), {}, {}};
    Curve inl{QString(kInlCurve), QStringLiteral("code"), QStringLiteral("LSB"), {}, {}};
    for (std::size_t k = 0; k < d.dnl.size(); ++k) {
        dnl.x.push_back(double(k));
        dnl.y.push_back(d.dnl[k]);
        inl.x.push_back(double(k));
        // The INL list may be shorter than the DNL list; the codes beyond its end are drawn as 0
        // so that both curves cover the same codes.
        inl.y.push_back(k < d.inl.size() ? d.inl[k] : 0.0);
    }
    result.curves.push_back(std::move(dnl));
    result.curves.push_back(std::move(inl));
}

} // namespace

void runHistogram(const StepPlan &plan, Bench &bench, StepResult &result)
{
    const ConverterScale scale;
    // A finer resolution or a higher confidence asks for more samples per code, and so for a
    // longer record.
    const std::uint64_t wanted =
        histogramRecordLength(scale.bits, plan.dnlResolutionLsb, twoSidedZ(plan.confidence));
    std::uint64_t outside = 0;
    double realHz = 0;
    const WholeCycleHistogram record = recordOf(plan, bench, wanted, outside, realHz);
    checkCycles(record, realHz);
    const WholeCycleFigures f = analyseWholeCycles(record, plan.confidence);
    checkPhases(f, record, realHz);
    const CodeDensity &d = f.density;
    const QString label = QStringLiteral("input %1").arg(plan.channels.front());
    // The DNL and INL carry the uncertainty found from the halves; the missing codes below are a
    // plain count.
    measure(result, plan, QStringLiteral("dnlLsb"), label, d.maxAbsDnl, f.uncertainty.dnlLsb);
    measure(result, plan, QStringLiteral("inlLsb"), label, d.maxAbsInl, f.uncertainty.inlLsb);
    measure(result, plan, QStringLiteral("missingCodes"), label, double(d.missingCodes.size()));
    QJsonArray missing;
    // Only the first 100 codes are listed, while the measurement above counts them all.
    for (std::size_t i = 0; i < std::min(kMissingListed, d.missingCodes.size()); ++i)
        missing.append(double(d.missingCodes[i]));
    result.diagnostics = {{"realRateHz", realHz},
                          {"samples", double(record.samplesSeen())},
                          {"outsideTheRange", double(outside)},
                          {"missingCodes", missing},
                          {"wholeCycles", double(record.cycles())},
                          {"samplesAnalysed", double(record.samplesKept())},
                          {"frequencyHz", record.cyclesPerSample() * realHz},
                          {"phaseGapLsb", f.phaseGapLsb}};
    addCurves(result, d);
    const std::vector<std::uint64_t> histogram = record.histogram();
    RawBlock raw{QStringLiteral("histogram"), realHz, 1, {}};
    // The index in this block is the code and the value its count, taken over the whole cycles
    // only.
    raw.samples.assign(histogram.begin(), histogram.end());
    result.raw.push_back(std::move(raw));
}

} // namespace board_test
