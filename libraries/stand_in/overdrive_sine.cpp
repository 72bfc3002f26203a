#include "overdrive_sine.h"

#include <cmath>
#include <numbers>

namespace vortaq {

namespace {

constexpr uint64_t kTicksPerSecond = 10'000'000;

// a x b modulo m without overflow, m below 2^63; 32-bit targets have no 128-bit integers.
uint64_t mulMod(uint64_t a, uint64_t b, uint64_t m)
{
#ifdef __SIZEOF_INT128__
    return static_cast<uint64_t>(static_cast<unsigned __int128>(a % m) * (b % m) % m);
#else
    a %= m;
    b %= m;
    uint64_t r = 0;
    for (; b != 0; b >>= 1) {
        if (b & 1u)
            r = r >= m - a ? r - (m - a) : r + a;
        a = a >= m - a ? a - (m - a) : a + a;
    }
    return r;
#endif
}

} // namespace

double overdriveSineVolts(uint64_t scan, uint32_t divisor, SineFrequency frequency)
{
    // The cycle is ticks x numerator / (ticks per second x denominator); whole cycles drop out
    // modulo that product (at most 1e16), so nothing is lost in long runs.
    const uint64_t modulus = kTicksPerSecond * frequency.denominator;
    const uint64_t ticks = mulMod(scan, divisor, modulus);
    const uint64_t phase = mulMod(ticks, frequency.numerator, modulus);
    const double cycle = static_cast<double>(phase) / static_cast<double>(modulus);
    return kOverdriveSineVolts * std::sin(2.0 * std::numbers::pi * cycle);
}

} // namespace vortaq
