/*
 * Drives one output through a rising list of codes while streaming the input wired to it, and
 * turns the mean voltage at each code into gain, offset and linearity figures. The stream never
 * stops between codes: the read callback discards the settling scans, averages the next ones, then
 * sets the following code itself. The means are checked for a missing or saturated signal before
 * the fit, so a wiring problem ends as a FixtureError and not as poor figures. The averaged scans,
 * the transfer curve and the INL curve go into the result with the measurements.
 */
#include "converter_scale.h"
#include "curve_names.h"
#include "steps.h"
#include "transfer_fit.h"

#include <vortaq/scales.h>

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace board_test {
namespace {

constexpr double kIdealVoltsPerCode = vortaq::kDacFullScaleVolts / vortaq::kDacMaxCounts;
constexpr double kLeastSpan = 0.1; // of the ideal span: less is no loopback at all

// The mean of the input over `average` scans after `settle` scans have passed, for each code.
std::vector<TransferPoint> sweep(const StepPlan &plan, Bench &bench, const std::vector<int> &codes,
                                 RawBlock &raw)
{
    // A stream starts at input 0, so reaching plan.input takes plan.input + 1 channels. The
    // callback then strides over the interleaved scans: for input 2 it reads indices 2, 5, 8 and
    // so on.
    const int channels = plan.input + 1;
    std::vector<TransferPoint> points;
    std::size_t next = 0;
    std::uint64_t skip = 0, averaged = 0;
    double sum = 0;
    auto setNext = [&](double hz) {
        bench.setOutput(plan.output, codes[next]);
        // Rounded up so that settling is not cut short: 0.0015 s at 1000 Hz skips 2 scans.
        skip = std::uint64_t(std::ceil(plan.settleSeconds * hz));
        averaged = 0;
        sum = 0;
    };
    bench.stream(
        plan.rateHz, channels, std::uint32_t(plan.averageScans), std::nullopt,
        [&](std::span<const double> scans, const acquisition::ReadEvent &) {
            for (std::size_t i = std::size_t(plan.input); i < scans.size();
                 i += std::size_t(channels)) {
                // skip and averaged live outside the callback, so settling and averaging may each
                // span several reads.
                if (skip > 0) {
                    --skip;
                    continue;
                }
                // Once the mean is full, the rest of this read is passed over. Those scans belong
                // to the old code, and the next code starts counting with the next read.
                if (averaged < std::uint64_t(plan.averageScans)) {
                    sum += scans[i];
                    raw.samples.push_back(float(scans[i]));
                    ++averaged;
                }
            }
            if (averaged < std::uint64_t(plan.averageScans))
                return true;
            points.push_back({double(codes[next]), sum / double(averaged)});
            bench.progress().stepProgress(double(points.size()) / double(codes.size()));
            // Ending here, before setNext, keeps codes[next] within the list.
            if (++next == codes.size())
                return false;
            setNext(raw.rateHz);
            return true;
        },
        [&](double hz) {
            // The rate must be stored first, as the callback uses it to work out the settling
            // scans of the later codes. This runs before the first read, so the first code is
            // already set when scans arrive.
            raw.rateHz = hz;
            setNext(hz);
        });
    return points;
}

void checkLoop(const StepPlan &plan, const std::vector<TransferPoint> &points,
               const ConverterScale &scale)
{
    // Both iterators can be dereferenced: sweepCodes always yields the carries, and sweep returns
    // only when each code has its point.
    const auto [low, high] = std::minmax_element(
        points.begin(), points.end(),
        [](const TransferPoint &a, const TransferPoint &b) { return a.inputVolts < b.inputVolts; });
    // The means must span at least 0.1 * 5.0 = 0.5 V.
    if (high->inputVolts - low->inputVolts < kLeastSpan * 5.0)
        throw FixtureError(QStringLiteral("no loopback signal: input %1 does not follow output %2; "
                                          "is the output wired to the input?")
                               .arg(plan.input)
                               .arg(plan.output)
                               .toStdString());
    if (high->inputVolts >= scale.highVolts - scale.lsbVolts() || low->inputVolts <= scale.lowVolts)
        throw FixtureError(
            QStringLiteral("input %1 is saturated during the sweep").arg(plan.input).toStdString());
}

} // namespace

void runLoopback(const StepPlan &plan, Bench &bench, StepResult &result)
{
    const ConverterScale scale;
    const std::vector<int> codes = sweepCodes(plan.points);
    // One channel, since only the looped input is kept: averageScans samples for each code, in
    // sweep order.
    RawBlock raw{QStringLiteral("averaged scans"), 0, 1, {}};
    const std::vector<TransferPoint> points = sweep(plan, bench, codes, raw);
    checkLoop(plan, points, scale);
    const TransferFit fit = fitTransfer(points, kIdealVoltsPerCode, scale.lsbVolts());
    // A loopback cannot tell the output from the input: every figure is the chain's.
    const QString label = QStringLiteral("output %1 -> input %2").arg(plan.output).arg(plan.input);
    measure(result, plan, QStringLiteral("gainErrorPercent"), label, fit.gainError * 100);
    measure(result, plan, QStringLiteral("offsetMv"), label, fit.offsetVolts * 1000);
    measure(result, plan, QStringLiteral("inlEndpointLsb"), label, fit.maxAbsInlEndpoint);
    measure(result, plan, QStringLiteral("inlBestFitLsb"), label, fit.maxAbsInlBestFit);
    measure(result, plan, QStringLiteral("dnlLsb"), label, fit.maxAbsDnl);
    // Counts strict drops between neighbours, which relies on the codes rising. Means of 1.0, 1.2,
    // 1.1 and 1.1 V count as one.
    std::size_t falling = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        falling += points[i].inputVolts < points[i - 1].inputVolts; // equal: below the input's step
    measure(result, plan, QStringLiteral("nonMonotonicSteps"), label, double(falling));
    // The rate is read here, before raw is moved into the result below.
    result.diagnostics = {{"realRateHz", raw.rateHz},
                          {"points", double(points.size())},
                          {"voltsPerCode", fit.voltsPerCode},
                          {"offsetLsb", fit.offsetVolts / scale.lsbVolts()},
                          {"chain", label}};
    Curve transfer{
        QString(kTransferCurve), QStringLiteral("output code"), QStringLiteral("V"), {}, {}};
    Curve inl{
        QString(kTransferInlCurve), QStringLiteral("output code"), QStringLiteral("LSB"), {}, {}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        transfer.x.push_back(points[i].outputCode);
        transfer.y.push_back(points[i].inputVolts);
        inl.x.push_back(points[i].outputCode);
        inl.y.push_back(fit.inlBestFit[i]);
    }
    result.curves.push_back(std::move(transfer));
    result.curves.push_back(std::move(inl));
    result.raw.push_back(std::move(raw));
}

} // namespace board_test
