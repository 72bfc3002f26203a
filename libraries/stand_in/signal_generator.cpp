/*
 * Computes each sample from the scan index, the channel and the source alone, so a range of scans
 * can be produced again with the same result. fillScans walks the scans and channels, sampleVolts
 * puts each value on the converter's grid, and analogVolts chooses the signal behind it.
 */
#include "signal_generator.h"

#include "converter.h"
#include "noise.h"

#include <cmath>
#include <numbers>

namespace vortaq {

namespace {

constexpr uint64_t kTicksPerSecond = 10'000'000;
constexpr double kNoiseVolts = 0.0005;

// Uniform in [-1, 1).
double noise(uint64_t scan, unsigned channel)
{
    // Sixteen hash inputs per scan give each channel its own value. The 53 bits kept span [0, 2)
    // once scaled, before 1 is taken off.
    const uint64_t bits = mix(scan * 16 + channel) >> 11;
    return static_cast<double>(bits) * 0x1p-52 - 1.0;
}

double sineVolts(uint64_t scan, unsigned channel, uint32_t divisor)
{
    // The channel must be 3 or more, or the unsigned index wraps. Channel 3 gets 1 Hz at 9.0 V,
    // channel 15 gets 13 Hz at 1.8 V.
    const unsigned index = channel - 3;
    const uint64_t hz = index + 1;
    const double amplitude = 9.0 - 0.6 * index;
    // Whole cycles drop out in integers, so the phase stays exact however long the run.
    const uint64_t tickInSecond = (scan % kTicksPerSecond) * divisor % kTicksPerSecond;
    const double cycle = static_cast<double>(tickInSecond * hz % kTicksPerSecond) / kTicksPerSecond;
    return amplitude * std::sin(2.0 * std::numbers::pi * cycle) +
           kNoiseVolts * noise(scan, channel);
}

} // namespace

double analogVolts(uint64_t scan, unsigned channel, const SignalSource &source)
{
    switch (channel) {
    case 0:
    case 1:
        return dacVolts(source.dacCounts[channel]);
    case 2:
        // The cast keeps the low 16 bits, so the sawtooth starts again every 65536 scans.
        return inputVolts(static_cast<uint16_t>(scan));
    default:
        return sineVolts(scan, channel, source.divisor);
    }
}

double sampleVolts(uint64_t scan, unsigned channel, const SignalSource &source)
{
    // The sawtooth already stands on the grid.
    if (channel == 2)
        return inputVolts(static_cast<uint16_t>(scan));
    return quantise(analogVolts(scan, channel, source));
}

void fillScans(uint64_t firstScan, uint32_t scans, ChannelRange channels,
               const SignalSource &source, double *out)
{
    // The caller's buffer needs room for scans times the number of channels, both ends of the
    // range included.
    for (uint64_t scan = firstScan; scan < firstScan + scans; ++scan)
        for (unsigned c = channels.first; c <= channels.last; ++c)
            *out++ = sampleVolts(scan, c, source);
}

} // namespace vortaq
