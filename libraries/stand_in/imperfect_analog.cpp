#include "imperfect_analog.h"

#include "converter.h"
#include "noise.h"

#include <algorithm>
#include <numbers>

namespace vortaq {

namespace {

constexpr double kInputSpanVolts = kInputHighVolts - kInputLowVolts;
constexpr double kMillivolts = 1000.0;
// x(1-x)(1-2x) peaks at x = 1/2 -+ 1/sqrt(12) with +-1/(6 sqrt(3)).
constexpr double kThirdOrderScale = 6.0 * std::numbers::sqrt3;
constexpr uint16_t kWideCodeSpacing = 64;
constexpr unsigned kDacNoiseStream = 16; // inputs use streams 0 to 15

double inputFraction(double volts)
{
    return std::clamp((volts - kInputLowVolts) / kInputSpanVolts, 0.0, 1.0);
}

// The lowest code at or above `code` that is not missing.
uint16_t presentCodeFrom(uint16_t code, const InputFaults &faults)
{
    const auto end = faults.missing.begin() + faults.missingCount;
    for (auto it = std::lower_bound(faults.missing.begin(), end, code); it != end && *it == code;
         ++it)
        ++code;
    return code;
}

} // namespace

double secondOrderBow(double x)
{
    return 4.0 * x * (1.0 - x);
}

double thirdOrderBow(double x)
{
    return kThirdOrderScale * x * (1.0 - x) * (1.0 - 2.0 * x);
}

double faultyDacVolts(uint16_t counts, uint64_t scan, unsigned dac, const OutputFaults &faults)
{
    const double x = counts / double(kDacMaxCounts);
    double volts = dacVolts(counts) * (1.0 + faults.gain);
    volts += (faults.offset + faults.bow2 * secondOrderBow(x) + faults.bow3 * thirdOrderBow(x)) /
             kMillivolts;
    if (faults.noise != 0.0)
        volts += faults.noise / kMillivolts * gaussian(scan, kDacNoiseStream + dac);
    return volts;
}

double faultyInputVolts(double volts, uint64_t scan, unsigned channel, const InputFaults &faults)
{
    volts *= 1.0 + faults.gain;
    volts += faults.offset * kInputStepVolts;
    volts += faults.bow2 * kInputStepVolts * secondOrderBow(inputFraction(volts));
    volts += faults.bow3 * kInputStepVolts * thirdOrderBow(inputFraction(volts));
    if (faults.noise != 0.0)
        volts += faults.noise * kInputStepVolts * gaussian(scan, channel);
    return volts;
}

uint16_t faultyInputCode(double volts, const InputFaults &faults)
{
    uint16_t code = inputCode(volts);
    // A wide code k takes the lowest `dnl` of code k + 1's step.
    if (faults.dnl > 0.0 && code % kWideCodeSpacing == 1) {
        const double steps = (volts - kInputLowVolts) / kInputStepVolts;
        if (steps < code - 0.5 + faults.dnl)
            --code;
    }
    return presentCodeFrom(code, faults);
}

} // namespace vortaq
