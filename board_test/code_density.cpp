/*
 * Turns a sine's code histogram into linearity figures. codeDensity totals the counts, places the
 * transition levels from their running sum, then takes DNL from the spacing of neighbouring levels
 * and INL from their distance to a fitted line. histogramRecordLength stands apart and tells
 * beforehand how many samples to collect.
 */
#include "code_density.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace board_test {
namespace {

// Transition levels 1..M-1 (level k between codes k-1 and k), in units of the sine's peak.
std::vector<double> transitionLevels(std::span<const std::uint64_t> h, std::uint64_t total)
{
    std::vector<double> t(h.size(), 0.0);
    std::uint64_t below = 0;
    for (std::size_t k = 1; k < h.size(); ++k) {
        below += h[k - 1];
        // Four codes with one count each give levels -0.707, 0 and 0.707: evenly spaced, so DNL is
        // 0. t[0] is a placeholder.
        t[k] = -std::cos(std::numbers::pi * double(below) / double(total));
    }
    return t;
}

// INL against the least-squares line through the levels 1..M-1, in mean code widths.
std::vector<double> bestFitInl(const std::vector<double> &t, double width)
{
    const std::size_t m = t.size();
    double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
    for (std::size_t k = 1; k < m; ++k) {
        sx += double(k);
        sy += t[k];
        sxx += double(k) * double(k);
        sxy += double(k) * t[k];
        n += 1;
    }
    // Callers pass at least three codes, hence two levels or more at different k, so the
    // denominator is not zero.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    std::vector<double> inl(m, 0.0);
    for (std::size_t k = 1; k < m; ++k)
        inl[k] = (t[k] - (slope * double(k) + intercept)) / width;
    return inl;
}

} // namespace

CodeDensity codeDensity(std::span<const std::uint64_t> histogram)
{
    CodeDensity d;
    const std::size_t m = histogram.size();
    for (const std::uint64_t c : histogram)
        d.samples += c;
    // The mean width divides by m - 2, and the levels divide by the total.
    if (m < 3 || d.samples == 0)
        return d;
    const std::vector<double> t = transitionLevels(histogram, d.samples);
    const double width = (t[m - 1] - t[1]) / double(m - 2);
    d.dnl.assign(m, 0.0);
    // With all samples in code 0 every level is 1 and the width 0. The result then has zeros in
    // dnl and an empty inl.
    if (!(width > 0))
        return d;
    for (std::size_t k = 1; k + 1 < m; ++k) {
        // An inner code that never came has equal levels on both sides, which gives exactly -1.
        d.dnl[k] = (t[k + 1] - t[k]) / width - 1;
        d.maxAbsDnl = std::max(d.maxAbsDnl, std::abs(d.dnl[k]));
        if (histogram[k] == 0)
            d.missingCodes.push_back(std::uint32_t(k));
    }
    d.inl = bestFitInl(t, width);
    for (const double v : d.inl)
        d.maxAbsInl = std::max(d.maxAbsInl, std::abs(v));
    return d;
}

std::uint64_t histogramRecordLength(int bits, double beta, double z)
{
    // 16 bits, beta 0.1 and z 1.96 need about 39.5 million samples; halving beta takes four times
    // as many.
    return std::uint64_t(
        std::ceil(std::numbers::pi * std::ldexp(1.0, bits - 1) * z * z / (beta * beta)));
}

} // namespace board_test
