/*
 * Records a fixed number of scans from inputs at rest and derives offset, noise and effective bits
 * for each planned channel. One stream captures the channels together, interleaved scan by scan,
 * and the analysis then picks each channel out of the shared block. An input with too many
 * saturated samples ends the step with a FixtureError. Each channel also leaves a histogram of its
 * codes, and the whole block is kept as the raw record.
 */
#include "noise_figures.h"
#include "steps.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace board_test {
namespace {

constexpr double kReadSeconds = 0.2;
constexpr double kMostSaturated = 0.01; // of the samples: more is an input that is not at rest

} // namespace

void runNoise(const StepPlan &plan, Bench &bench, StepResult &result)
{
    // A stream covers inputs from 0 up, so the highest planned channel sets the width: channels 1
    // and 3 stream four inputs. The list must not be empty, as the result of max_element is
    // dereferenced.
    const int channels = *std::max_element(plan.channels.begin(), plan.channels.end()) + 1;
    // About 0.2 s of scans per read, at least one and no more than the plan asks for: 10000 Hz
    // gives 2000. The clamp needs plan.scans to be 1 or more.
    const auto perRead =
        std::uint32_t(std::clamp(std::round(plan.rateHz * kReadSeconds), 1.0, double(plan.scans)));
    RawBlock raw{QStringLiteral("scans"), 0, channels, {}};
    raw.samples.reserve(std::size_t(plan.scans) * std::size_t(channels));
    bench.stream(
        plan.rateHz, channels, perRead, std::nullopt,
        [&](std::span<const double> scans, const acquisition::ReadEvent &) {
            // The last read may bring more than is wanted, so it is trimmed to the exact total.
            // With 5000 scans planned and reads of 2000, the third read adds only 1000.
            const std::size_t room =
                std::size_t(plan.scans) * std::size_t(channels) - raw.samples.size();
            const auto take = scans.first(std::min(room, scans.size()));
            raw.samples.insert(raw.samples.end(), take.begin(), take.end());
            bench.progress().stepProgress(double(raw.samples.size()) / double(channels) /
                                          plan.scans);
            return raw.samples.size() < std::size_t(plan.scans) * std::size_t(channels);
        },
        [&](double realHz) { raw.rateHz = realHz; });
    const ConverterScale scale;
    QJsonArray perChannel;
    for (const int c : plan.channels) {
        std::vector<double> volts;
        for (std::size_t i = std::size_t(c); i < raw.samples.size(); i += std::size_t(channels))
            volts.push_back(raw.samples[i]);
        const NoiseFigures f = noiseFigures(volts, scale);
        // Of 5000 samples, 50 may be saturated or out of range; 51 reject the input. Measurements
        // of the channels before it are already in the result by then.
        if (double(f.saturated + f.outOfRange) > kMostSaturated * double(volts.size()))
            throw FixtureError(
                QStringLiteral("input %1 is saturated: it is not at rest").arg(c).toStdString());
        const QString label = QStringLiteral("input %1").arg(c);
        measure(result, plan, QStringLiteral("offsetMv"), label, f.meanVolts * 1000);
        measure(result, plan, QStringLiteral("offsetLsb"), label, f.meanLsb);
        measure(result, plan, QStringLiteral("noiseLsbRms"), label, f.sdLsb);
        measure(result, plan, QStringLiteral("peakToPeakLsb"), label, f.peakToPeakLsb);
        measure(result, plan, QStringLiteral("effectiveBits"), label, f.effectiveBits);
        Curve histogram{QStringLiteral("codes of input %1").arg(c),
                        QStringLiteral("code"),
                        QStringLiteral("count"),
                        {},
                        {}};
        for (const auto &[code, count] : f.histogram) {
            histogram.x.push_back(code);
            histogram.y.push_back(double(count));
        }
        result.curves.push_back(std::move(histogram));
        perChannel.append(QJsonObject{{"input", c}, {"samples", double(volts.size())}});
    }
    // Takes the rate before raw is moved away on the next statement.
    result.diagnostics = {{"realRateHz", raw.rateHz}, {"channels", perChannel}};
    result.raw.push_back(std::move(raw));
}

} // namespace board_test
