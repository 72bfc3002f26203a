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
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    std::vector<double> inl(m, 0.0);
    for (std::size_t k = 1; k < m; ++k)
        inl[k] = (t[k] - (slope * double(k) + intercept)) / width;
    return inl;
}

// The hits a code of the mean width gets at level t of the sine: N w / (pi sqrt(1 - t^2)).
double expectedHits(const CodeDensity &d, double t)
{
    return double(d.samples) * d.width / (std::numbers::pi * std::sqrt(std::max(1e-12, 1 - t * t)));
}

// The fewest hits an inner code of the mean width gets: the one nearest the sine's centre.
double fewestHits(const CodeDensity &d)
{
    double nearest = 1;
    for (std::size_t k = 1; k < d.levels.size(); ++k)
        nearest = std::min(nearest, std::abs(d.levels[k]));
    return expectedHits(d, nearest);
}

} // namespace

CodeDensity codeDensity(std::span<const std::uint64_t> histogram)
{
    CodeDensity d;
    const std::size_t m = histogram.size();
    for (const std::uint64_t c : histogram)
        d.samples += c;
    if (m < 3 || d.samples == 0)
        return d;
    d.levels = transitionLevels(histogram, d.samples);
    const std::vector<double> &t = d.levels;
    const double width = (t[m - 1] - t[1]) / double(m - 2);
    d.width = width;
    d.dnl.assign(m, 0.0);
    if (!(width > 0))
        return d;
    for (std::size_t k = 1; k + 1 < m; ++k) {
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

// A code's hits are near Poisson, so one expecting h hits has a DNL of standard deviation
// 1 / sqrt(h) (less when the phases are evenly spread); the sine's centre gets the fewest,
// h = N w / pi, which the record length was chosen for.
// An INL is a transition level, set by the hits below it. Over whole cycles these do not wander
// as a sum of independent codes would (that bound is tens of LSB at 16 bits): only samples near
// the level, moved across it by noise, and phases unevenly spread make it scatter, so the
// scatter is taken from the record. If the whole's INL at level k has variance s^2 / h_k, the
// halves' INLs differ by d_k of variance s^2 / h_k (N / N_1 + N / N_2); so s^2 is the mean of
// d_k^2 h_k / (N / N_1 + N / N_2) over the levels, and the bound z s / sqrt(h) at the centre.
LinearityUncertainty linearityUncertainty(const CodeDensity &whole, const CodeDensity &first,
                                          const CodeDensity &second, double z)
{
    const std::size_t m = whole.inl.size();
    if (m < 3 || !(whole.width > 0) || first.inl.size() != m || second.inl.size() != m)
        return {std::nan(""), std::nan("")};
    const double fewest = fewestHits(whole);
    const double halves = double(whole.samples) / double(first.samples) +
                          double(whole.samples) / double(second.samples);
    double sum = 0;
    for (std::size_t k = 1; k < m; ++k) {
        const double d = first.inl[k] - second.inl[k];
        sum += d * d * expectedHits(whole, whole.levels[k]);
    }
    return {z / std::sqrt(fewest), z * std::sqrt(sum / double(m - 1) / halves / fewest)};
}

std::uint64_t histogramRecordLength(int bits, double beta, double z)
{
    return std::uint64_t(
        std::ceil(std::numbers::pi * std::ldexp(1.0, bits - 1) * z * z / (beta * beta)));
}

} // namespace board_test
