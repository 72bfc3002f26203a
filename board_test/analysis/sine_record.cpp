#include "sine_record.h"

#include <cmath>
#include <cstdint>

namespace board_test {
namespace {

constexpr double kTolerance = 1e-9;

// The fraction p/q nearest x by continued fractions with q up to `maxQ`; q 0 when none is
// within the tolerance.
void fraction(double x, std::uint64_t maxQ, std::uint64_t &p, std::uint64_t &q)
{
    std::uint64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double r = x;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(r);
        const std::uint64_t ai = std::uint64_t(a);
        const std::uint64_t p2 = ai * p1 + p0, q2 = ai * q1 + q0;
        if (q2 > maxQ)
            break;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        if (std::abs(double(p1) / double(q1) - x) <= kTolerance * x)
            break;
        if (r - a < 1e-15)
            break;
        r = 1 / (r - a);
    }
    const bool close = q1 > 0 && std::abs(double(p1) / double(q1) - x) <= kTolerance * x;
    p = close ? p1 : 0;
    q = close ? q1 : 0;
}

} // namespace

SineRecord chooseSineRecord(double rateHz, double sineHz, std::size_t preferred,
                            std::size_t minimum, std::size_t maximum)
{
    SineRecord r{preferred, preferred * sineHz / rateHz, false};
    if (!(rateHz > 0 && sineHz > 0 && sineHz < rateHz / 2))
        return r;
    std::uint64_t p = 0, q = 0;
    fraction(sineHz / rateHz, maximum, p, q); // in lowest terms, so p and q are coprime
    if (q == 0 || q > maximum)
        return r;
    // A multiple keeps the ratio but not coprimality; only q itself is coherent.
    if (q < minimum)
        return r;
    return {std::size_t(q), double(p), true};
}

} // namespace board_test
