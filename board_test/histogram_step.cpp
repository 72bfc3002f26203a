/*
 * Measures one input's linearity from how often each converter code comes up while a sine is
 * applied. runHistogram works out the number of samples needed, counts codes as the stream
 * delivers them, and hands the finished histogram to codeDensity. The worst DNL and INL and the
 * number of missing codes are measured against the plan's limits; the per-code values become
 * curves and the counts a raw block.
 */
#include "code_density.h"
#include "converter_scale.h"
#include "curve_names.h"
#include "steps.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace board_test {
namespace {

constexpr double kReadSeconds = 0.2;
constexpr std::size_t kMissingListed = 100;

} // namespace

void runHistogram(const StepPlan &plan, Bench &bench, StepResult &result)
{
    const ConverterScale scale;
    const int channel = plan.channels.front();
    // At 16 bits, 0.1 LSB and 95 % confidence this is about 39.5 million samples, some 395 s at
    // 100000 Hz.
    const std::uint64_t wanted =
        histogramRecordLength(scale.bits, plan.dnlResolutionLsb, twoSidedZ(plan.confidence));
    // One bin for each of the 65536 codes.
    std::vector<std::uint64_t> histogram(std::size_t(scale.codes()), 0);
    std::uint64_t taken = 0, outside = 0;
    double realHz = 0;
    bench.stream(
        plan.rateHz, channel + 1,
        std::uint32_t(std::max(1.0, std::round(plan.rateHz * kReadSeconds))), std::nullopt,
        [&](std::span<const double> scans, const acquisition::ReadEvent &) {
            // The stream scans inputs 0 to channel, so the wanted one comes last in each scan: for
            // input 4 the indices are 4, 9, 14 and so on. Samples past the wanted number are
            // ignored.
            for (std::size_t i = std::size_t(channel); i < scans.size() && taken < wanted;
                 i += std::size_t(channel + 1), ++taken) {
                // A reading outside the range, or NaN, has no code. It still counts as taken, so
                // the histogram's sum can be lower than taken.
                const auto code = scale.code(scans[i]);
                code ? void(++histogram[*code]) : void(++outside);
            }
            bench.progress().stepProgress(double(taken) / double(wanted));
            return taken < wanted;
        },
        [&](double hz) {
            // The estimate below uses the board's real rate, which can differ from the plan's.
            realHz = hz;
            bench.progress().note(QStringLiteral("%1: %2 samples at %3 Hz, about %4 s")
                                      .arg(plan.name)
                                      .arg(wanted)
                                      .arg(hz)
                                      .arg(std::ceil(double(wanted) / hz)));
        });
    // Empty end codes mean the sine did not span the converter, so the step stops before anything
    // is measured.
    if (histogram.front() == 0 || histogram.back() == 0)
        throw FixtureError("the sine does not reach both ends of the range: it must overdrive "
                           "the input slightly");
    const CodeDensity d = codeDensity(histogram);
    const QString label = QStringLiteral("input %1").arg(channel);
    measure(result, plan, QStringLiteral("dnlLsb"), label, d.maxAbsDnl);
    measure(result, plan, QStringLiteral("inlLsb"), label, d.maxAbsInl);
    measure(result, plan, QStringLiteral("missingCodes"), label, double(d.missingCodes.size()));
    QJsonArray missing;
    // The list stops at 100 entries, while the measurement above counts all missing codes.
    for (std::size_t i = 0; i < std::min(kMissingListed, d.missingCodes.size()); ++i)
        missing.append(double(d.missingCodes[i]));
    result.diagnostics = {{"realRateHz", realHz},
                          {"samples", double(taken)},
                          {"outsideTheRange", double(outside)},
                          {"missingCodes", missing}};
    Curve dnl{QString(kDnlCurve), QStringLiteral("code"), QStringLiteral("LSB"), {}, {}};
    Curve inl{QString(kInlCurve), QStringLiteral("code"), QStringLiteral("LSB"), {}, {}};
    for (std::size_t k = 0; k < d.dnl.size(); ++k) {
        dnl.x.push_back(double(k));
        dnl.y.push_back(d.dnl[k]);
        inl.x.push_back(double(k));
        // inl is empty when the samples fell into the two end codes alone; zeros then keep the
        // curve as long as dnl's.
        inl.y.push_back(k < d.inl.size() ? d.inl[k] : 0.0);
    }
    result.curves.push_back(std::move(dnl));
    result.curves.push_back(std::move(inl));
    RawBlock raw{QStringLiteral("histogram"), realHz, 1, {}};
    raw.samples.assign(histogram.begin(), histogram.end());
    result.raw.push_back(std::move(raw));
}

} // namespace board_test
