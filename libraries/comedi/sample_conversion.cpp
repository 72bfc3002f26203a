/*
 * Converts between raw codes and volts, by a calibration polynomial where there is one and
 * linearly otherwise, and reads raw samples out of a byte stream. Input and output use different
 * linear steps, so the two directions are not exact inverses.
 */
#include "sample_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vortaq_comedi {
namespace {

double evaluate(const Polynomial &p, double x)
{
    const double d = x - p.origin;
    double sum = 0;
    double power = 1;
    // The cap at 3 keeps a larger order from reading past the four coefficients.
    for (unsigned i = 0; i <= std::min(p.order, 3u); ++i) {
        sum += p.coefficients[i] * power;
        power *= d;
    }
    return sum;
}

} // namespace

SampleConverter::SampleConverter(const Range &range, std::uint32_t maxData,
                                 std::optional<Polynomial> calibration)
    : min_(range.min), step_((range.max - range.min) / (double(maxData) + 1.0)),
      calibration_(calibration)
{
}

double SampleConverter::volts(std::uint32_t raw) const
{
    return calibration_ ? evaluate(*calibration_, raw) : min_ + raw * step_;
}

std::uint32_t rawForVolts(double volts, const Range &range, std::uint32_t maxData,
                          const std::optional<Polynomial> &calibration)
{
    const double raw = calibration ? evaluate(*calibration, volts)
                                   : (volts - range.min) / (range.max - range.min) * maxData;
    // Must come before the cast, which is undefined for negative values and NaN. For 2.5 V in 0 to
    // 5 V with maxData 4095, raw is 2047.5 and rounds to 2048.
    if (!(raw > 0)) // also NaN
        return 0;
    return std::uint32_t(std::min(std::round(raw), double(maxData)));
}

std::optional<std::size_t> sampleBytes(int subdeviceFlags, std::uint32_t maxData)
{
    if (maxData == 0)
        return std::nullopt;
    if (subdeviceFlags & SDF_LSAMPL)
        return 4;
    if (maxData > 0xFFFF)
        return std::nullopt;
    return 2;
}

std::uint32_t rawSampleAt(const unsigned char *bytes, std::size_t size)
{
    if (size == 4) {
        std::uint32_t v;
        // Copied because the bytes need not be aligned for an integer.
        std::memcpy(&v, bytes, 4);
        return v;
    }
    std::uint16_t v;
    std::memcpy(&v, bytes, 2);
    return v;
}

} // namespace vortaq_comedi
