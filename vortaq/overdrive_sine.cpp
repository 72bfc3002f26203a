#include "overdrive_sine.h"

#include <cmath>
#include <numbers>

namespace vortaq {

namespace {

constexpr uint64_t kTicksPerSecond = 10'000'000;

} // namespace

double overdriveSineVolts(uint64_t scan, uint32_t divisor, SineFrequency frequency)
{
    // The cycle is ticks x numerator / (ticks per second x denominator); whole cycles drop out
    // modulo that product (at most 1e16), so nothing is lost in long runs.
    using Wide = unsigned __int128;
    const uint64_t modulus = kTicksPerSecond * frequency.denominator;
    const Wide ticks = Wide{scan % modulus} * divisor % modulus;
    const auto phase = static_cast<uint64_t>(ticks * (frequency.numerator % modulus) % modulus);
    const double cycle = static_cast<double>(phase) / static_cast<double>(modulus);
    return kOverdriveSineVolts * std::sin(2.0 * std::numbers::pi * cycle);
}

} // namespace vortaq
