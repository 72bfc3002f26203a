/*
 * Narrows samples to float32 and keeps a record of those that change in value.
 */
#include "sample_fit.h"

#include <cmath>
#include <limits>

namespace recorder {

float toFloat32(double sample)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    // Casting a finite value beyond the float range is undefined, so 1e39 is turned into infinity
    // by hand.
    if (std::isfinite(sample) && std::abs(sample) > kMax)
        return std::copysign(std::numeric_limits<float>::infinity(), float(sample > 0 ? 1 : -1));
    return static_cast<float>(sample);
}

bool fitsFloat32(double sample)
{
    return std::isnan(sample) || double(toFloat32(sample)) == sample;
}

std::uint32_t appendAsFloat32(std::span<const double> samples, int channels, std::uint64_t firstRow,
                              std::vector<float> &out, std::vector<layout::InexactRow> &inexact,
                              std::uint64_t inexactLimit)
{
    std::uint32_t misfits = 0;
    const std::size_t width = std::size_t(channels > 0 ? channels : 1);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double sample = samples[i];
        const float stored = toFloat32(sample);
        out.push_back(stored);
        // NaN never equals itself and needs its own test. 0.5 passes, 0.1 does not.
        if (std::isnan(sample) || double(stored) == sample)
            continue;
        ++misfits;
        // With 3 channels and firstRow 100, sample 7 is row 102, channel 1.
        if (inexact.size() < inexactLimit)
            inexact.push_back({firstRow + i / width, std::uint32_t(i % width), sample});
    }
    return misfits;
}

} // namespace recorder
