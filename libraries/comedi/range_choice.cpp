/*
 * Picks a position in a channel's range list for a wanted span of volts, and passes over ranges in
 * other units. Both public functions rest on narrowestCovering; only the output choice falls back
 * to a range that misses part of the span.
 */
#include "range_choice.h"

#include <algorithm>

namespace vortaq_comedi {
namespace {

bool covers(const Range &r, double low, double high)
{
    return r.unit == UNIT_volt && r.min <= low && r.max >= high;
}

double uncovered(const Range &r, double low, double high)
{
    // Adds the gaps at both ends: for 0 to 5 V, a range of 0.5 to 4 V leaves 0.5 + 1 = 1.5.
    return std::max(0.0, r.min - low) + std::max(0.0, high - r.max);
}

// The narrowest volts range that covers low..high.
std::optional<unsigned> narrowestCovering(const std::vector<Range> &ranges, double low, double high)
{
    std::optional<unsigned> best;
    for (unsigned i = 0; i < ranges.size(); ++i) {
        const Range &r = ranges[i];
        // The strict comparison lets the earlier range win a tie: for 0 to 5 V, -5 to 5 listed
        // before 0 to 10 is kept.
        if (covers(r, low, high) &&
            (!best || r.max - r.min < ranges[*best].max - ranges[*best].min))
            best = i;
    }
    return best;
}

} // namespace

std::optional<unsigned> inputRangeFor10V(const std::vector<Range> &ranges)
{
    for (unsigned i = 0; i < ranges.size(); ++i)
        if (ranges[i].unit == UNIT_volt && ranges[i].min == -10.0 && ranges[i].max == 10.0)
            return i;
    return narrowestCovering(ranges, -10.0, 10.0);
}

std::optional<unsigned> outputRangeFor5V(const std::vector<Range> &ranges)
{
    if (const auto covering = narrowestCovering(ranges, 0.0, 5.0))
        return covering;
    std::optional<unsigned> best;
    for (unsigned i = 0; i < ranges.size(); ++i)
        if (ranges[i].unit == UNIT_volt &&
            (!best || uncovered(ranges[i], 0, 5) < uncovered(ranges[*best], 0, 5)))
            best = i;
    return best;
}

} // namespace vortaq_comedi
