#include "tone_analysis.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace board_test {
namespace {

constexpr int kHarmonics = 5;     // the 2nd to the 6th
constexpr std::size_t kLeak = 10; // bins either side of a tone under the window: its main
                                  // lobe and the sidelobes that weigh against 16 bits
constexpr double kCoherentTolerance = 1e-6;

struct FftwFree {
    void operator()(void *p) const { fftw_free(p); }
};

double blackmanHarris(std::size_t i, std::size_t n)
{
    const double x = 2 * std::numbers::pi * double(i) / double(n);
    return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
}

// Power per bin of the (windowed) record, one-sided, scaled so that a sine of peak A gives
// A^2 / 2 summed over its bins.
std::vector<double> powerByBin(std::span<const double> samples, bool window)
{
    const std::size_t n = samples.size();
    std::unique_ptr<double, FftwFree> in(fftw_alloc_real(n));
    std::unique_ptr<fftw_complex, FftwFree> out(fftw_alloc_complex(n / 2 + 1));
    double gain2 = 0; // sum of the window's squares
    for (std::size_t i = 0; i < n; ++i) {
        const double wgt = window ? blackmanHarris(i, n) : 1.0;
        in.get()[i] = samples[i] * wgt;
        gain2 += wgt * wgt;
    }
    const fftw_plan plan = fftw_plan_dft_r2c_1d(int(n), in.get(), out.get(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    std::vector<double> power(n / 2 + 1);
    for (std::size_t k = 0; k < power.size(); ++k) {
        const double re = out.get()[k][0], im = out.get()[k][1];
        const bool edge = k == 0 || (n % 2 == 0 && k == n / 2);
        power[k] = (re * re + im * im) / (double(n) * gain2) * (edge ? 1.0 : 2.0);
    }
    return power;
}

// The bin of a tone at `cycles` in the record, folded into 0..n/2.
std::size_t foldedBin(double cycles, std::size_t n)
{
    double k = std::fmod(std::round(cycles), double(n));
    if (k > double(n) / 2)
        k = double(n) - k;
    return std::size_t(k);
}

struct Band {
    std::size_t from, to; // inclusive
};

Band bandAround(std::size_t bin, std::size_t leak, std::size_t bins)
{
    return {bin > leak ? bin - leak : 0, std::min(bins - 1, bin + leak)};
}

double sumOver(const std::vector<double> &power, Band b)
{
    double s = 0;
    for (std::size_t k = b.from; k <= b.to; ++k)
        s += power[k];
    return s;
}

double db(double ratio)
{
    return 10 * std::log10(std::max(ratio, 1e-300));
}

} // namespace

ToneFigures analyseTones(std::span<const double> samples, double cyclesInRecord,
                         double fullScalePeak)
{
    ToneFigures f;
    const std::size_t n = samples.size();
    if (n < 16)
        return f;
    f.windowed = std::abs(cyclesInRecord - std::round(cyclesInRecord)) > kCoherentTolerance;
    const std::vector<double> power = powerByBin(samples, f.windowed);
    const std::size_t bins = power.size();
    const std::size_t leak = f.windowed ? kLeak : 0;
    std::vector<bool> taken(bins, false);
    auto take = [&](Band b) {
        for (std::size_t k = b.from; k <= b.to; ++k)
            taken[k] = true;
    };
    const Band dc = bandAround(0, leak, bins);
    take(dc);
    f.fundamentalBin = foldedBin(cyclesInRecord, n);
    const Band fundamental = bandAround(f.fundamentalBin, leak, bins);
    const double signal = sumOver(power, fundamental);
    take(fundamental);
    double harmonics = 0;
    for (int h = 2; h <= kHarmonics + 1; ++h) {
        const std::size_t bin = foldedBin(cyclesInRecord * h, n);
        f.harmonicBins.push_back(bin);
        const Band band = bandAround(bin, leak, bins);
        bool overlaps = false;
        for (std::size_t k = band.from; k <= band.to; ++k)
            overlaps = overlaps || taken[k];
        if (!overlaps) { // a harmonic folded onto the tone or DC is not counted twice
            harmonics += sumOver(power, band);
            take(band);
        }
    }
    double rest = 0, largestSpur = 0;
    for (std::size_t k = 0; k < bins; ++k) {
        if (k >= dc.from && k <= dc.to)
            continue;
        if (k < fundamental.from || k > fundamental.to) {
            rest += power[k];
            largestSpur = std::max(largestSpur, power[k]);
        }
    }
    const double fullScalePower = fullScalePeak * fullScalePeak / 2;
    f.dbfs.resize(bins);
    for (std::size_t k = 0; k < bins; ++k)
        f.dbfs[k] = db(power[k] / fullScalePower);
    f.signalDbfs = db(signal / fullScalePower);
    f.sinadDb = db(signal / rest);
    f.thdDb = db(harmonics / signal);
    // Under the window a spur spreads over bins like the tone: compare peak bins.
    f.sfdrDb = db(power[f.fundamentalBin] / largestSpur);
    return f;
}

} // namespace board_test
