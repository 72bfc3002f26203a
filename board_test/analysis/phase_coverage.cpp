#include "phase_coverage.h"

#include <cmath>

namespace board_test {

// With convergents p_k / q_k of the frequency and d_k = |q_k f - p_k|, and k the one where
// q_k + q_(k-1) <= N < q_(k+1) + q_k: N = r q_k + q_(k-1) + s, 1 <= r, 0 <= s < q_k, and the
// gaps are d_k, d_(k-1) - r d_k and the widest, d_(k-1) - (r - 1) d_k.
double widestPhaseGap(double cyclesPerSample, std::uint64_t samples)
{
    long double f = cyclesPerSample - std::floor(cyclesPerSample);
    if (samples < 2 || !(f > 0))
        return 1.0;
    long double dBefore = 1, d = f;
    std::uint64_t qBefore = 0, q = 1;
    while (d > 0) {
        const long double a = std::floor(dBefore / d);
        if (a >= 0x1p62L || std::uint64_t(a) * q + qBefore + q > samples) {
            const std::uint64_t r = (samples - qBefore) / q;
            return double(dBefore - (long double)(r - 1) * d);
        }
        const long double dNext = dBefore - a * d;
        const std::uint64_t qNext = std::uint64_t(a) * q + qBefore;
        qBefore = q, q = qNext, dBefore = d, d = dNext;
    }
    return double(dBefore); // exactly p / q: the q phases, 1 / q apart
}

} // namespace board_test
