#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace vortaq {

// splitmix64 finaliser: a well-mixed hash, so the noise needs no state.
inline uint64_t mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Standard normal, a pure function of the scan and one of 64 streams: Box-Muller on two
// hashed uniforms, the first in (0, 1] so its logarithm is finite.
inline double gaussian(uint64_t scan, unsigned stream)
{
    constexpr uint64_t kSalt = 0x6A09E667F3BCC909ull; // keeps it apart from the sines' noise
    const uint64_t first = mix(scan ^ kSalt ^ (uint64_t{stream} << 58));
    const uint64_t second = mix(first);
    const double radius = static_cast<double>((first >> 11) + 1) * 0x1p-53;
    const double angle = static_cast<double>(second >> 11) * 0x1p-53;
    return std::sqrt(-2.0 * std::log(radius)) * std::cos(2.0 * std::numbers::pi * angle);
}

} // namespace vortaq
