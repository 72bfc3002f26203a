/*
 * Streams the plan's inputs for a set time and reports whether scans were lost and whether the
 * reads kept pace. The stream's health figures become the measurements and diagnostics, while the
 * samples themselves are kept as a raw block up to a fixed limit.
 */
#include "steps.h"

#include <algorithm>
#include <cmath>

namespace board_test {
namespace {

constexpr double kReadSeconds = 0.2;              // reads paced as the window's 31k preset
constexpr std::size_t kMaxRawSamples = 64u << 20; // kept for the raw record; more is noted

int scannedChannels(const StepPlan &plan)
{
    // Scanning starts at input 0, so the highest channel sets the count: channels 0 and 3 mean
    // four scanned inputs. The list must not be empty.
    return *std::max_element(plan.channels.begin(), plan.channels.end()) + 1;
}

} // namespace

void runIntegrity(const StepPlan &plan, Bench &bench, StepResult &result)
{
    const int channels = scannedChannels(plan);
    const auto perRead = std::uint32_t(std::max(1.0, std::round(plan.rateHz * kReadSeconds)));
    // The rate stays 0 until the stream reports the real one through its last callback.
    RawBlock raw{QStringLiteral("scans"), 0, channels, {}};
    bool truncated = false;
    const Bench::Stream s = bench.stream(
        plan.rateHz, channels, perRead, plan.rampChannel,
        [&](std::span<const double> scans, const acquisition::ReadEvent &read) {
            // A read is stored whole or not at all; reaching the limit does not stop the stream,
            // so the health figures still cover the full time.
            if (raw.samples.size() + scans.size() <= kMaxRawSamples)
                raw.samples.insert(raw.samples.end(), scans.begin(), scans.end());
            else
                truncated = true;
            // The last read can end past the planned time, hence the cap at 1.
            bench.progress().stepProgress(std::min(1.0, read.seconds / plan.seconds));
            return read.seconds < plan.seconds;
        },
        [&](double realHz) { raw.rateHz = realHz; });
    const QString label = QStringLiteral("inputs 0 to %1").arg(channels - 1);
    measure(result, plan, QStringLiteral("scansLost"), label, double(s.health.scansLost));
    // Without a rate figure the measurement gets NaN, which cannot be mistaken for a perfect 0
    // ppm.
    measure(result, plan, QStringLiteral("readRatePpm"), label, s.health.readRatePpm.value_or(NAN));
    measure(result, plan, QStringLiteral("readsNotCaughtUp"), label, double(s.health.readsOffPace));
    result.diagnostics = {{"realRateHz", s.realRateHz},
                          {"scans", double(s.health.scans)},
                          {"reads", double(s.health.reads)},
                          {"overruns", double(s.health.overruns)},
                          {"rampBreaks", double(s.health.rampBreaks)},
                          {"lostExact", s.health.lostExact},
                          {"rawTruncated", truncated}};
    result.raw.push_back(std::move(raw));
}

} // namespace board_test
