/*
 * Reduces a run of voltages to noise statistics in one pass: each gives a code for the histogram
 * and extremes, while the voltage itself feeds a running mean and variance.
 */
#include "noise_figures.h"

#include <algorithm>
#include <cmath>

namespace board_test {

NoiseFigures noiseFigures(std::span<const double> volts, const ConverterScale &scale)
{
    NoiseFigures f;
    double mean = 0, m2 = 0;
    std::uint64_t n = 0;
    std::optional<std::uint32_t> lowest, highest;
    for (const double v : volts) {
        const auto code = scale.code(v);
        // NaN yields no code either, so it is counted here and cannot spoil the mean.
        if (!code) {
            ++f.outOfRange;
            continue;
        }
        ++f.histogram[*code];
        if (*code == 0 || *code + 1 == std::uint32_t(scale.codes()))
            ++f.saturated;
        lowest = std::min(lowest.value_or(*code), *code);
        highest = std::max(highest.value_or(*code), *code);
        ++n;
        const double d = v - mean;
        mean += d / double(n);
        m2 += d * (v - mean);
    }
    if (n == 0)
        return f;
    const double lsb = scale.lsbVolts();
    f.meanVolts = mean;
    f.meanLsb = (mean - scale.lowVolts) / lsb - scale.codes() / 2;
    f.sdLsb = n > 1 ? std::sqrt(m2 / double(n - 1)) / lsb : 0;
    f.peakToPeakLsb = double(*highest - *lowest);
    // An ideal converter's quantisation alone is 1/sqrt(12) LSB rms.
    const double ideal = 1 / std::sqrt(12.0);
    // The floor at the ideal caps the result at scale.bits; a deviation four times the ideal costs
    // two bits.
    f.effectiveBits = scale.bits - std::log2(std::max(f.sdLsb, ideal) / ideal);
    return f;
}

} // namespace board_test
