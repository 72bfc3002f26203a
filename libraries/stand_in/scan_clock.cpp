/*
 * Turns a requested rate into a whole divisor of the base clock: 3 MHz gives 3.33, which rounds to
 * 3.
 */
#include "scan_clock.h"

#include <cmath>
#include <limits>

namespace vortaq {

std::optional<ScanClock> ScanClock::forRate(double requestedHz)
{
    if (!std::isfinite(requestedHz) || requestedHz <= 0.0)
        return std::nullopt;
    const double divisor = std::max(1.0, std::round(kBaseHz / requestedHz));
    // Must precede the cast, which is undefined for a value that does not fit.
    if (divisor > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return ScanClock(static_cast<uint32_t>(divisor));
}

} // namespace vortaq
