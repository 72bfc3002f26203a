/*
 * Turns a curve's values into the two ends of an axis. extentOf folds the usable values into a
 * DataExtent, and axisOf hands that to a linear or a logarithmic rule, lays any fixed ends over
 * the result and then repairs what no longer makes a usable range. The order matters: the repair
 * has to see the fixed ends.
 */
#include "plot_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace board_test_plots {
namespace {

constexpr double kWidest = 4e307; // beyond this a span with its margin overflows

AxisScale linearAxis(const AxisRequest &r)
{
    double low = r.data.count ? r.data.low : 0;
    double high = r.data.count ? r.data.high : 1;
    if (r.includeZero) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    low = std::clamp(low, -kWidest, kWidest);
    high = std::clamp(high, -kWidest, kWidest);
    if (high == low) {
        // A single value needs some width: 5 among whole numbers gives half 0.5, raised to 1, so 4
        // to 6; 5.5 gives 0.55 either side.
        const double half = low != 0 ? std::abs(low) * 0.1 : 1.0;
        const double pad = r.data.integral ? std::max(half, 1.0) : half;
        low -= pad;
        high += pad;
    } else {
        const double pad = (high - low) * r.margin;
        // A baseline at zero stays the axis's end: bars stand on it.
        if (!(r.includeZero && low == 0))
            low -= pad;
        if (!(r.includeZero && high == 0))
            high += pad;
    }
    return {low, high, false};
}

AxisScale logAxis(const AxisRequest &r)
{
    double low = r.data.count ? r.data.low : 1;
    double high = r.data.count ? r.data.high : 10;
    if (high == low) {
        low /= 2;
        high *= 2;
    } else {
        // The margin is a share of the decades, so it multiplies: 1 to 100 at 0.04 gives a factor
        // of about 1.2, so 0.83 to 120.
        const double pad = std::pow(high / low, r.margin);
        low /= pad;
        high *= pad;
    }
    return {low, high, true};
}

} // namespace

void DataExtent::add(double value)
{
    // While count is 0, low and high mean nothing; the first value replaces them, or the default 0
    // would stretch the extent.
    low = count ? std::min(low, value) : value;
    high = count ? std::max(high, value) : value;
    integral = integral && value == std::round(value);
    ++count;
}

void DataExtent::add(const DataExtent &other)
{
    if (!other.count)
        return;
    low = count ? std::min(low, other.low) : other.low;
    high = count ? std::max(high, other.high) : other.high;
    integral = integral && other.integral;
    count += other.count;
}

DataExtent extentOf(std::span<const double> values, bool positiveOnly)
{
    DataExtent e;
    for (const double v : values)
        if (std::isfinite(v) && (!positiveOnly || v > 0))
            e.add(v);
    return e;
}

AxisScale axisOf(const AxisRequest &request)
{
    AxisScale a = request.log ? logAxis(request) : linearAxis(request);
    if (request.low && std::isfinite(*request.low) && (!a.log || *request.low > 0))
        a.low = *request.low;
    if (request.high && std::isfinite(*request.high) && (!a.log || *request.high > 0))
        a.high = *request.high;
    // A low fixed at 50 over linear data ending at 20 gives 50 to 100. The negated test also
    // catches NaN.
    if (!(a.high > a.low)) // fixed ends the wrong way round, or one fixed beyond the data
        a.high = a.log ? a.low * 10 : a.low + std::max(1.0, std::abs(a.low));
    if (!(a.high > a.low) || !std::isfinite(a.high - a.low) ||
        (a.log && !std::isfinite(a.high / a.low)))
        a = request.log ? AxisScale{1, 10, true} : AxisScale{-kWidest, kWidest, false};
    return a;
}

double narrowestSpacing(std::span<const double> x)
{
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < x.size(); ++i) {
        const double d = std::abs(x[i] - x[i - 1]);
        if (d > 0 && std::isfinite(d))
            least = std::min(least, d);
    }
    // Stays infinite when no two neighbours differ, so callers must test for that.
    return least;
}

} // namespace board_test_plots
