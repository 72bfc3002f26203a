/*
 * Builds fixed board records by hand, for tests that write or read them in several formats.
 * sampleResult joins three contrasting steps, and recordOf wraps the steps with constant header
 * fields and a verdict derived from them. Measurements go through judgedMeasurement, so their
 * outcomes agree with their limits.
 */
#include "record_fixture.h"

#include <cmath>
#include <limits>

namespace board_test {
namespace {

StepResult loopbackStep()
{
    StepResult s;
    s.name = QStringLiteral("loopback 0");
    s.kind = StepKind::Loopback;
    s.outcome = Outcome::Passed;
    s.seconds = 1.25;
    // Both values lie within their limits, in keeping with the passed outcome set above. The
    // second has no lower limit, so a reader must cope with one side missing.
    s.measurements = {
        judgedMeasurement("gainErrorPercent", kMarkupLabel, "%", 0.0512, Limit{-0.1, 0.1, "%"}),
        judgedMeasurement("offsetLsb", "output 0 -> input 0", "LSB", -1.5,
                          Limit{std::nullopt, 2.0, "LSB"})};
    s.diagnostics = {{"points", 3}, {"chain", "output 0 -> input 0"}};
    // Two names in this step, scans/2 and INL/best fit, hold a slash, which HDF5 would take as a
    // path separator.
    RawBlock averaged{QStringLiteral("averaged scans"), 0, 1, {0.5f, 1.5f, -2.25f}};
    // More values than one chunk holds, so the file has several.
    RawBlock scans{QStringLiteral("scans/2"), 10000, 2, {}};
    // A ramp from 0 to 249.75 that starts one lower every 1000 values: sample 1500 is 125 - 1 =
    // 124. Quarters are exact in a float, so values read back can be compared for equality.
    for (int i = 0; i < 2 * 50000; ++i)
        scans.samples.push_back(float(i % 1000) * 0.25f - float(i / 1000));
    s.raw = {averaged, scans};
    s.curves = {
        {QStringLiteral("transfer"), "output code", "V", {0, 32768, 65535}, {-10, 0, 9.9997}},
        {QStringLiteral("INL/best fit"), "output code", "LSB", {1, 2}, {0.25, -0.5}}};
    return s;
}

StepResult noiseStep()
{
    StepResult s;
    s.name = QStringLiteral("noise");
    s.kind = StepKind::Noise;
    s.outcome = Outcome::Error;
    s.fixtureError = kFixtureError;
    s.seconds = 0.5;
    // Not a number has no form in plain JSON, so writers need a way of their own to carry it.
    s.measurements = {judgedMeasurement("rmsLsb", "input 3", "LSB",
                                        std::numeric_limits<double>::quiet_NaN(),
                                        Limit{std::nullopt, 3.0, "LSB"})};
    return s;
}

} // namespace

Measurement judgedMeasurement(const char *name, const QString &label, const char *units,
                              double value, std::optional<Limit> limit)
{
    // The passed outcome only fills the field until judge() replaces it on the next line.
    Measurement m{name, label, units, value, limit, Outcome::Passed};
    m.outcome = judge(value, limit);
    return m;
}

BoardTestResult recordOf(const QString &planName, const QString &libraryFile,
                         const QString &endTime, std::vector<StepResult> steps)
{
    BoardTestResult r;
    r.planName = planName;
    r.planSha256 =
        QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    r.serial = QStringLiteral("SN-0042");
    r.programVersion = QStringLiteral("0.1.0");
    r.libraryFile = libraryFile;
    r.startTime = QStringLiteral("2024-05-01T10:00:00.000Z");
    r.endTime = endTime;
    r.steps = std::move(steps);
    // Reads r.steps because the parameter has been moved from by now. The reason below is a
    // constant, whatever the verdict.
    r.verdict = verdictOf(r.steps);
    r.verdictReason = QStringLiteral("a step could not measure");
    return r;
}

BoardTestResult sampleResult()
{
    // Outcome, times and measurements are left at their defaults, which stands for a step that did
    // not run.
    StepResult histogram;
    histogram.name = QStringLiteral("histogram");
    histogram.kind = StepKind::Histogram;
    return recordOf(QStringLiteral("short plan"), QStringLiteral("/opt/lib/libdevice.so"),
                    QStringLiteral("2024-05-01T10:00:02.000Z"),
                    {loopbackStep(), noiseStep(), histogram});
}

} // namespace board_test
