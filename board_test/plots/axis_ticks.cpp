/*
 * Chooses tick positions and labels for a plot axis. chooseTicks sends the request to a linear or
 * a logarithmic search; both go from dense to sparse, build a full set of labelled ticks at each
 * stage and stop at the first whose labels leave the asked gap, measured through
 * AxisScale::fraction and the caller's extent function. Unit prefixes come in two ways: prefixFor
 * picks one for a whole linear axis, which linearLabel then divides by, while siLabel picks one
 * for each label.
 */
#include "axis_ticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace board_test_plots {
namespace {

constexpr int kMostTicks = 60;
constexpr double kLargest = 1e6; // plain numbers below this, else with an exponent

QString prefixOfPower(int power)
{
    switch (power) {
    case -12:
        return QStringLiteral("p");
    case -9:
        return QStringLiteral("n");
    case -6:
        return QStringLiteral("\u00b5");
    case -3:
        return QStringLiteral("m");
    case 3:
        return QStringLiteral("k");
    case 6:
        return QStringLiteral("M");
    case 9:
        return QStringLiteral("G");
    default:
        return {};
    }
}

// Rounds down to a power of ten divisible by 3: 0.005 gives -3 and 2500 gives 3. The clamp keeps
// to the powers prefixOfPower knows, so larger or smaller magnitudes stay with the last prefix.
// Zero, negative and non-finite input gives 0, which means no prefix.
int powerOfThree(double magnitude)
{
    if (!(magnitude > 0) || !std::isfinite(magnitude))
        return 0;
    const int power = int(std::floor(std::log10(magnitude) / 3)) * 3;
    return std::clamp(power, -12, 9);
}

bool labelsFit(const std::vector<Tick> &ticks, const TickRequest &r)
{
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const double apart =
            (r.scale.fraction(ticks[i].value) - r.scale.fraction(ticks[i - 1].value)) * r.length;
        // Labels are taken as centred on their ticks, so each reaches half its extent towards the
        // other. Labels of 30 and 40 with a gap of 10 need their ticks 45 apart.
        const double needed = (r.extent(ticks[i].label) + r.extent(ticks[i - 1].label)) / 2;
        if (std::abs(apart) < needed + r.gap)
            return false;
    }
    return true;
}

// The multiples of `step` on the axis; none when there would be too many.
std::optional<std::vector<Tick>> linearTicks(const TickRequest &r, double step)
{
    // The small tolerance keeps a tick that sits right on an end of the axis. 0.3 / 0.1 comes out
    // just under 3 in doubles, and a plain floor would lose the tick at 0.3.
    const double first = std::ceil(r.scale.low / step - 1e-9);
    const double last = std::floor(r.scale.high / step + 1e-9);
    // Checked before anything is built, so a tiny step cannot fill memory. The negated form also
    // refuses a NaN or infinite count.
    if (!(last - first < kMostTicks))
        return std::nullopt;
    std::vector<Tick> ticks;
    for (double k = first; k <= last; ++k)
        ticks.push_back({k * step + 0.0, linearLabel(k * step, step, r.prefix)}); // never -0
    return ticks;
}

std::vector<Tick> chooseLinear(const TickRequest &r)
{
    const double span = r.scale.high - r.scale.low;
    if (!(span > 0) || !std::isfinite(span))
        return {};
    // Starts at or below the smallest step that could stay within kMostTicks. An axis from 0 to 1
    // gives 1/60, so the decade is 0.01; a step of 0.01 is refused for its 100 intervals, and 0.02
    // is the first whose labels are tried.
    double decade = std::pow(10.0, std::floor(std::log10(span / kMostTicks)));
    std::vector<Tick> ticks;
    for (int i = 0; i < 64; ++i, decade *= 10) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double step = m * decade;
            if (r.integral && step < 1)
                continue;
            const auto candidate = linearTicks(r, step);
            if (!candidate)
                continue;
            ticks = *candidate;
            // Steps only grow, so the first set that fits is the densest. Fewer than two ticks
            // have no neighbours to touch, which also ends the search on an axis too short for two
            // labels.
            if (ticks.size() < 2 || labelsFit(ticks, r))
                return ticks;
        }
    }
    return ticks;
}

std::vector<Tick> logTicks(const TickRequest &r, const std::vector<double> &multiples, int every)
{
    std::vector<Tick> ticks;
    const int first = int(std::floor(std::log10(r.scale.low)));
    const int last = int(std::ceil(std::log10(r.scale.high)));
    for (int p = first; p <= last; ++p) {
        // The remainder of a negative power can be negative in C++; this folds it into 0 to every
        // - 1. With every = 2, p = -3 gives 1 and is skipped, while -4 is kept.
        if (((p % every) + every) % every != 0)
            continue;
        for (const double m : multiples) {
            const double v = m * std::pow(10.0, p);
            // The relative tolerance keeps ticks at the ends that rounding in pow puts slightly
            // outside.
            if (v >= r.scale.low * (1 - 1e-9) && v <= r.scale.high * (1 + 1e-9))
                ticks.push_back({v, r.siLabels ? siLabel(v) : QString::number(v, 'g', 3)});
        }
    }
    return ticks;
}

std::vector<Tick> chooseLog(const TickRequest &r)
{
    if (!(r.scale.low > 0) || !(r.scale.high > r.scale.low) || !std::isfinite(r.scale.high))
        return {};
    const double decades = std::log10(r.scale.high) - std::log10(r.scale.low);
    if (decades > 300)
        return {};
    // From dense to sparse: 1, 2 and 5 in each decade, then each decade, then every second, fifth
    // and tenth. If none fits, the last set is returned as it is.
    const std::array<std::pair<std::vector<double>, int>, 5> levels{
        {{{1, 2, 5}, 1}, {{1}, 1}, {{1}, 2}, {{1}, 5}, {{1}, 10}}};
    std::vector<Tick> ticks;
    for (const auto &[multiples, every] : levels) {
        ticks = logTicks(r, multiples, every);
        if (ticks.size() < kMostTicks && (ticks.size() < 2 || labelsFit(ticks, r)))
            return ticks;
    }
    return ticks;
}

} // namespace

double AxisScale::fraction(double value) const
{
    // Not clamped: a value outside the axis gives a fraction below 0 or above 1.
    if (!log)
        return (value - low) / (high - low);
    if (!(value > 0))
        return NAN;
    return (std::log10(value) - std::log10(low)) / (std::log10(high) - std::log10(low));
}

bool isSiUnit(const QString &units)
{
    return units == QLatin1String("V") || units == QLatin1String("Hz") ||
           units == QLatin1String("s");
}

UnitPrefix prefixFor(const QString &units, double largestMagnitude)
{
    if (!isSiUnit(units))
        return {};
    const int power = powerOfThree(largestMagnitude);
    return {prefixOfPower(power), std::pow(10.0, power)};
}

QString linearLabel(double value, double step, const UnitPrefix &prefix)
{
    const double v = value == 0 ? 0.0 : value / prefix.factor; // never "-0"
    const double s = step / prefix.factor;
    if (std::abs(v) >= kLargest)
        return QString::number(v, 'g', 4);
    // A step of 0.05 needs 2 decimals and one of 20 needs none. The tolerance stops rounding in
    // log10 from adding a decimal for a step such as 0.1, and the clamp turns an infinite count
    // into 12.
    const double decimals = std::ceil(-std::log10(s) - 1e-9); // a step of 0 would give inf
    return QString::number(v, 'f',
                           int(std::clamp(std::isnan(decimals) ? 0.0 : decimals, 0.0, 12.0)));
}

QString siLabel(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QString::number(value);
    const int power = powerOfThree(std::abs(value));
    return QString::number(value / std::pow(10.0, power), 'g', 3) + prefixOfPower(power);
}

std::vector<Tick> chooseTicks(const TickRequest &request)
{
    // An empty extent function would throw when called, so a request without one gets no ticks.
    if (!(request.length > 0) || !request.extent)
        return {};
    return request.scale.log ? chooseLog(request) : chooseLinear(request);
}

} // namespace board_test_plots
