/*
 * Records a sine from one input and measures how cleanly the converter reproduces it: SINAD,
 * effective bits, THD and SFDR. The record length is chosen only when the stream has started, from
 * the board's real rate. A first fit at the planned frequency serves to check the signal, and a
 * refined fit then supplies the amplitude and frequency for the figures. Records without a whole
 * number of cycles are accepted only if they hold enough of them. The fit, its residuals and the
 * spectrum are kept as curves.
 */
#include "converter_scale.h"
#include "curve_names.h"
#include "sine_fit.h"
#include "sine_record.h"
#include "steps.h"
#include "tone_analysis.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace board_test {
namespace {

constexpr double kReadSeconds = 0.2;
constexpr std::size_t kPreferredRecord = 65536;
constexpr std::size_t kShortestRecord = 4096;
constexpr std::size_t kLongestRecord = 1 << 20;
constexpr double kLeastAmplitude = 0.01; // of full scale: less is no generator at all
constexpr double kMostSaturated = 0.001;
constexpr std::size_t kResidualsKept = 4096;
constexpr double kLeastWindowedCycles = 20; // a window needs many cycles to part tone from leak
constexpr double kCyclesShown = 3;          // of the record beside its fit

// Fills record and realHz as well as returning the samples. The started callback sets both before
// the first read, so the read callback can rely on record.samples as its target.
std::vector<double> recordOf(const StepPlan &plan, Bench &bench, SineRecord &record, double &realHz)
{
    // Only the first planned channel is measured; inputs below it are streamed but dropped.
    const int channel = plan.channels.front();
    std::vector<double> samples;
    bench.stream(
        plan.rateHz, channel + 1,
        std::uint32_t(std::max(1.0, std::round(plan.rateHz * kReadSeconds))), std::nullopt,
        [&](std::span<const double> scans, const acquisition::ReadEvent &) {
            // The size test inside the loop stops a long last read from overshooting, so the
            // record has exactly the chosen length, on which coherence depends.
            for (std::size_t i = std::size_t(channel);
                 i < scans.size() && samples.size() < record.samples; i += std::size_t(channel + 1))
                samples.push_back(scans[i]);
            bench.progress().stepProgress(double(samples.size()) / double(record.samples));
            return samples.size() < record.samples;
        },
        [&](double hz) {
            realHz = hz; // coherence needs the rate the board really runs
            record = chooseSineRecord(hz, plan.frequencyHz, kPreferredRecord, kShortestRecord,
                                      kLongestRecord);
        });
    return samples;
}

void checkSignal(const std::vector<double> &samples, const SineFit &fit,
                 const ConverterScale &scale)
{
    // Tested before saturation, so an unconnected input is reported as a missing sine. The least
    // amplitude is 1% of highVolts.
    if (fit.amplitude() < kLeastAmplitude * scale.highVolts)
        throw FixtureError("no sine on the input: is the generator on and connected?");
    std::size_t saturated = 0;
    for (const double v : samples) {
        const auto code = scale.code(v);
        // A sample counts as saturated if it has no code at all, or sits on the lowest or the
        // highest code, where a clipped sine would rest.
        saturated += !code || *code == 0 || *code + 1 == std::uint32_t(scale.codes());
    }
    // In a record of 65536 samples, 65 saturated ones are tolerated and 66 are not.
    if (double(saturated) > kMostSaturated * double(samples.size()))
        throw FixtureError("the sine saturates the input: lower its amplitude");
}

// The first cycles of the record beside the fitted sine over the same samples, thinned to the
// points a plot can show; the fit's residuals; the FFT.
void addCurves(StepResult &result, const std::vector<double> &samples, const SineFit &fit,
               const ToneFigures &tones, double realHz)
{
    // A frequency that is not a positive number shows the whole record.
    const double wanted = std::ceil(kCyclesShown * 2 * std::numbers::pi / fit.w) + 1;
    // fit.w is in radians per sample, so a cycle of 100 samples asks for about 301. The conversion
    // to an integer happens only for a positive w and a count below the record length, which keeps
    // infinite, negative and NaN values out of it.
    const std::size_t shown =
        fit.w > 0 && wanted < double(samples.size()) ? std::size_t(wanted) : samples.size();
    // Division rounded up, so no more than kResidualsKept points are drawn: 4096 samples give a
    // stride of 1, and 4097 a stride of 2. The lower bound of 1 keeps the loop below advancing.
    const std::size_t stride =
        std::max<std::size_t>(1, (shown + kResidualsKept - 1) / kResidualsKept);
    Curve record{QString(kSineRecordCurve), QStringLiteral("sample"), QStringLiteral("V"), {}, {}};
    Curve fitted{QString(kFittedSineCurve), QStringLiteral("sample"), QStringLiteral("V"), {}, {}};
    for (std::size_t i = 0; i < shown; i += stride) {
        record.x.push_back(double(i));
        record.y.push_back(samples[i]);
        fitted.x.push_back(double(i));
        // Evaluated at the original sample index, so the thinned fit stays in step with the
        // thinned record.
        fitted.y.push_back(fit.value(double(i)));
    }
    Curve residuals{
        QString(kResidualsCurve), QStringLiteral("sample"), QStringLiteral("V"), {}, {}};
    for (std::size_t i = 0; i < std::min(kResidualsKept, fit.residuals.size()); ++i) {
        residuals.x.push_back(double(i));
        residuals.y.push_back(fit.residuals[i]);
    }
    Curve fftCurve{QString(kFftCurve), QStringLiteral("Hz"), QStringLiteral("dBFS"), {}, {}};
    for (std::size_t k = 0; k < tones.dbfs.size(); ++k) {
        // Bin k stands for k cycles in the record, hence k * realHz / samples: bin 100 of 65536
        // samples at 65536 Hz is 100 Hz.
        fftCurve.x.push_back(double(k) * realHz / double(samples.size()));
        fftCurve.y.push_back(tones.dbfs[k]);
    }
    result.curves.push_back(std::move(residuals));
    result.curves.push_back(std::move(fftCurve));
    result.curves.push_back(std::move(record));
    result.curves.push_back(std::move(fitted));
}

// Where the THD looked: the 2nd to 6th harmonics, folded into the first Nyquist zone.
QJsonArray harmonicsHz(const ToneFigures &tones, double realHz, std::size_t samples)
{
    QJsonArray hz;
    for (const std::size_t bin : tones.harmonicBins)
        hz.append(double(bin) * realHz / double(samples));
    return hz;
}

} // namespace

void runSine(const StepPlan &plan, Bench &bench, StepResult &result)
{
    SineRecord record;
    double realHz = 0;
    const std::vector<double> samples = recordOf(plan, bench, record, realHz);
    const ConverterScale scale;
    // The frequency is passed in cycles per sample, and has to use the real rate, at which the
    // samples were taken.
    const SineFit first = fitSineAt(samples, plan.frequencyHz / realHz);
    checkSignal(samples, first, scale);
    // A record that is not coherent needs at least 20 cycles. For example, 4096 samples of 100 Hz
    // at 50000 Hz hold 8.192 cycles and would be refused. The planned frequency is used, as the
    // refined fit does not exist yet.
    if (!record.coherent &&
        double(samples.size()) * plan.frequencyHz / realHz < kLeastWindowedCycles)
        throw FixtureError(
            QStringLiteral("%1 Hz at %2 Hz gives too few cycles in %3 samples and no "
                           "whole number of them: choose a rate that is a whole "
                           "multiple of the frequency, or a higher frequency")
                .arg(plan.frequencyHz)
                .arg(realHz)
                .arg(samples.size())
                .toStdString());
    const SineFit fit = refineSine(samples, first);
    // A coherent record uses its known whole number of cycles; otherwise the count follows from
    // the fitted frequency.
    const double cycles =
        record.coherent ? record.cycles : fit.w / (2 * std::numbers::pi) * double(samples.size());
    const ToneFigures tones = analyseTones(samples, cycles, scale.highVolts);
    // The usual ENOB formula, with the SINAD raised by the distance of the sine from full scale,
    // so a smaller sine is not charged for its amplitude. At half of highVolts, a SINAD of 86.04
    // dB gains 6.02 dB: (86.04 - 1.76 + 6.02) / 6.02 = 15 bits.
    const double bits =
        (tones.sinadDb - 1.76 + 20 * std::log10(scale.highVolts / fit.amplitude())) / 6.02;
    const QString label = QStringLiteral("input %1").arg(plan.channels.front());
    measure(result, plan, QStringLiteral("sinadDb"), label, tones.sinadDb);
    measure(result, plan, QStringLiteral("effectiveBits"), label, bits);
    measure(result, plan, QStringLiteral("thdDb"), label, tones.thdDb);
    measure(result, plan, QStringLiteral("sfdrDb"), label, tones.sfdrDb);
    result.diagnostics = {{"realRateHz", realHz},
                          {"recordSamples", double(samples.size())},
                          {"coherent", record.coherent},
                          {"cycles", cycles},
                          {"windowed", tones.windowed},
                          {"amplitudeVolts", fit.amplitude()},
                          {"offsetVolts", fit.c},
                          {"frequencyHz", fit.w / (2 * std::numbers::pi) * realHz},
                          {"fitIterations", fit.iterations},
                          {"fitConverged", fit.converged},
                          {"fitRmsResidualVolts", fit.rmsResidual},
                          {"harmonicsHz", harmonicsHz(tones, realHz, samples.size())}};
    addCurves(result, samples, fit, tones, realHz);
    // One channel, as recordOf kept only the measured input; the samples are narrowed to float.
    result.raw.push_back({QStringLiteral("record"), realHz, 1, {samples.begin(), samples.end()}});
}

} // namespace board_test
