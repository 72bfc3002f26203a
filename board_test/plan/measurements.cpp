/*
 * Fixed lists of what each kind of step measures, with measurementsOf as the one way to reach them
 * from outside. The plan parser looks up a limit's key in the list of the step's own kind and
 * takes the limit's units from the entry it finds, so renaming an entry makes plans that use the
 * old name fail. Names need to be unique only within one list: offsetMv, effectiveBits and dnlLsb
 * each stand in two.
 */
#include "measurements.h"

namespace board_test {
namespace {

using M = MeasurementKind;

const std::vector<M> kIntegrity{
    {"scansLost", "scans", "scans lost, counted on the reference ramp where the plan names one"},
    {"readRatePpm", "ppm", "scans read per second against the board's real rate"},
    {"readsNotCaughtUp", "reads", "reads after the first two that did not catch up"},
};
const std::vector<M> kNoise{
    {"offsetMv", "mV", "mean of the input at rest"},
    {"offsetLsb", "LSB", "mean of the input at rest, from mid-scale"},
    {"noiseLsbRms", "LSB", "standard deviation of the input at rest"},
    {"peakToPeakLsb", "LSB", "highest less lowest code at rest"},
    {"effectiveBits", "bits", "resolution left by the noise"},
};
const std::vector<M> kLoopback{
    {"gainErrorPercent", "%", "slope of the output-to-input chain against the ideal"},
    {"offsetMv", "mV", "the chain's line at output code 0"},
    {"inlEndpointLsb", "LSB", "largest departure from the line through the end points"},
    {"inlBestFitLsb", "LSB", "largest departure from the least-squares line"},
    {"dnlLsb", "LSB", "largest step error between sweep points, in steps"},
    {"nonMonotonicSteps", "steps", "steps of the sweep that went down"},
};
const std::vector<M> kSine{
    {"sinadDb", "dB", "signal against noise and distortion"},
    {"effectiveBits", "bits", "effective number of bits, from SINAD at full scale"},
    {"thdDb", "dB", "second to sixth harmonic against the fundamental"},
    {"sfdrDb", "dB", "fundamental against the largest spur"},
};
const std::vector<M> kHistogram{
    {"dnlLsb", "LSB", "largest code width error"},
    {"inlLsb", "LSB", "largest transition level error, best straight line"},
    {"missingCodes", "codes", "inner codes that never came"},
};
const std::vector<M> kDigital{
    {"failingPins", "pins", "port A pins that did not read back what was written"},
};

} // namespace

const std::vector<MeasurementKind> &measurementsOf(StepKind kind)
{
    // The reference returned is to a list that lives for the whole run, so callers may keep it.
    // The lists are built during start-up, so a static initialiser in another source file must not
    // rely on them.
    switch (kind) {
    case StepKind::Integrity:
        return kIntegrity;
    case StepKind::Noise:
        return kNoise;
    case StepKind::Loopback:
        return kLoopback;
    case StepKind::Sine:
        return kSine;
    case StepKind::Histogram:
        return kHistogram;
    case StepKind::Digital:
        return kDigital;
    }
    // Reached only by a value that is none of the enumerators; it gives such a call a real list to
    // refer to.
    return kDigital;
}

} // namespace board_test
