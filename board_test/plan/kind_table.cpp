/*
 * Describes each kind of test step as a row of data: its name, the settings it accepts with their
 * ranges, the measurements it yields with their units, and what it needs or checks beyond that.
 * One function builds each row, and kindTable gathers them once into a table that lasts as long as
 * the program. The lookups at the end index that table by the enum's value, so the order of the
 * rows is part of the contract.
 */
#include "kind_table.h"

#include <algorithm>

namespace board_test {
namespace {

// The ramp must be among the inputs scanned, 0 to the highest listed.
void checkRamp(const StepPlan &s, const QString &place, Faults &f)
{
    // Without a ramp or a channel list there is nothing to compare, and max_element on an empty
    // list would have no element to read.
    if (!s.rampChannel || s.channels.empty())
        return;
    const int highest = *std::max_element(s.channels.begin(), s.channels.end());
    // With channels 0 and 5 listed, a ramp on 3 passes, as the scan covers 0 to 5, while a ramp on
    // 6 is reported. The fault is added to `f` under the setting's own place in the plan.
    if (*s.rampChannel > highest)
        f.add(at(place, "rampChannel"),
              QStringLiteral("channel %1 is not scanned; the step scans 0 to %2")
                  .arg(*s.rampChannel)
                  .arg(highest));
}

// The only row with a check of its own, because the ramp's valid range depends on another setting
// and cannot be given as a fixed range. The initialisers name their members and must keep the
// order in which KindRow declares them.
KindRow integrity()
{
    return {
        .kind = StepKind::Integrity,
        .name = "integrity",
        .fields = {{"channels", channelList()},
                   {"rampChannel", rampChannel()},
                   {"rateHz", rate()},
                   {"seconds",
                    number(&StepPlan::seconds, 0.1, 86400, "seconds from 0.1 to 86400")}},
        .measurements =
            {
                {"scansLost", "scans",
                 "scans lost, counted on the reference ramp where the plan names one"},
                {"readRatePpm", "ppm", "scans read per second against the board's real rate"},
                {"readsNotCaughtUp", "reads", "reads after the first two that did not catch up"},
            },
        .defaultChannels = {0},
        .check = checkRamp,
    };
}

// The offset appears twice, in mV and in LSB, as two measurements, so a plan can set a limit on
// either or both.
KindRow noise()
{
    return {
        .kind = StepKind::Noise,
        .name = "noise",
        .fields = {{"channels", channelList()},
                   {"rateHz", rate()},
                   {"scans", whole(&StepPlan::scans, 100, 10'000'000,
                                   "a whole number of scans, 100 or more")}},
        .measurements =
            {
                {"offsetMv", "mV", "mean of the input at rest"},
                {"offsetLsb", "LSB", "mean of the input at rest, from mid-scale"},
                {"noiseLsbRms", "LSB", "standard deviation of the input at rest"},
                {"peakToPeakLsb", "LSB", "highest less lowest code at rest"},
                {"effectiveBits", "bits", "resolution left by the noise"},
            },
        .defaultChannels = {0},
    };
}

// The range for outputs comes from kPlanOutputs, but its text, "0 or 1", is written by hand and
// must be changed with it. Two points are the least that give the sweep end points to draw a line
// through.
KindRow loopback()
{
    return {
        .kind = StepKind::Loopback,
        .name = "loopback",
        .fields = {{"output",
                    whole(&StepPlan::output, 0, kPlanOutputs - 1, "an analog output, 0 or 1")},
                   {"input", whole(&StepPlan::input, 0, kPlanInputs - 1, channelText())},
                   {"points",
                    whole(&StepPlan::points, 2, 65536, "a whole number of points from 2 to 65536")},
                   {"settleSeconds",
                    number(&StepPlan::settleSeconds, 0, 60, "seconds from 0 to 60")},
                   {"averageScans", whole(&StepPlan::averageScans, 1, 1'000'000,
                                          "a whole number of scans, 1 or more")},
                   {"rateHz", rate()}},
        .measurements =
            {
                {"gainErrorPercent", "%", "slope of the output-to-input chain against the ideal"},
                {"offsetMv", "mV", "the chain's line at output code 0"},
                {"inlEndpointLsb", "LSB", "largest departure from the line through the end points"},
                {"inlBestFitLsb", "LSB", "largest departure from the least-squares line"},
                {"dnlLsb", "LSB", "largest step error between sweep points, in steps"},
                {"nonMonotonicSteps", "steps", "steps of the sweep that went down"},
            },
    };
}

// Sine and histogram steps measure one input fed by a generator.
std::map<QString, Field> generatorFields()
{
    // Returns a new map at each call, so the histogram row can add to its copy without changing
    // the sine row.
    return {{"channel", oneChannel()},
            {"frequencyHz", number(&StepPlan::frequencyHz, 1e-6, 1e7, "a frequency in Hz above 0")},
            {"rateHz", rate()}};
}

// Each pair holds a setting's name and the words that describe it. The names must match keys in
// generatorFields.
std::vector<std::pair<QString, QString>> generatorNeeds()
{
    return {{"frequencyHz", "frequencyHz, the generator's"}, {"channel", "its channel"}};
}

KindRow sine()
{
    return {
        .kind = StepKind::Sine,
        .name = "sine",
        .fields = generatorFields(),
        .measurements =
            {
                {"sinadDb", "dB", "signal against noise and distortion"},
                {"effectiveBits", "bits", "effective number of bits, from SINAD at full scale"},
                {"thdDb", "dB", "second to sixth harmonic against the fundamental"},
                {"sfdrDb", "dB", "fundamental against the largest spur"},
            },
        .needs = generatorNeeds(),
    };
}

KindRow histogram()
{
    // Not const, unlike a row returned directly, because two settings that only this kind has are
    // added below.
    KindRow row{
        .kind = StepKind::Histogram,
        .name = "histogram",
        .fields = generatorFields(),
        .measurements =
            {
                {"dnlLsb", "LSB", "largest code width error"},
                {"inlLsb", "LSB", "largest transition level error, best straight line"},
                {"missingCodes", "codes", "inner codes that never came"},
            },
        .needs = generatorNeeds(),
    };
    // emplace leaves an existing entry as it is, so a name already in generatorFields would keep
    // its old range.
    row.fields.emplace("dnlResolutionLsb",
                       number(&StepPlan::dnlResolutionLsb, 1e-3, 1, "LSB from 0.001 to 1"));
    row.fields.emplace("confidence", number(&StepPlan::confidence, 0.5, 0.999999,
                                            "a probability from 0.5 to 0.999999"));
    return row;
}

// Has no settings, channels, needs or check; members left out of the initialiser keep their
// defaults.
KindRow digital()
{
    return {
        .kind = StepKind::Digital,
        .name = "digital",
        .measurements =
            {
                {"failingPins", "pins", "port A pins that did not read back what was written"},
            },
    };
}

} // namespace

// Built on the first call, and safely so if several threads make it. A new kind's row must stand
// at the position of its StepKind value, or lookups return the wrong row.
const std::vector<KindRow> &kindTable()
{
    static const std::vector<KindRow> table{integrity(), noise(),     loopback(),
                                            sine(),      histogram(), digital()};
    return table;
}

// Uses at(), so a value outside the table throws std::out_of_range instead of reading past the
// end.
const KindRow &kindRow(StepKind kind)
{
    return kindTable().at(std::size_t(kind));
}

QString kindName(StepKind kind)
{
    return kindRow(kind).name;
}

// The reference stays valid after the call because it points into the static table.
const std::vector<MeasurementKind> &measurementsOf(StepKind kind)
{
    return kindRow(kind).measurements;
}

} // namespace board_test
