/*
 * Checks port A by writing a series of patterns and reading each one back. The pairs of written
 * and read levels go to the pin diagnosis, whose count of faulty pins is the step's measurement.
 * The same pairs are then kept twice more, as JSON diagnostics and as two curves over the
 * pattern's index.
 */
#include "curve_names.h"
#include "port_diagnosis.h"
#include "steps.h"

#include <QJsonArray>

namespace board_test {
namespace {

QString describe(const PinDiagnosis &d)
{
    switch (d.fault) {
    case PinFault::StuckHigh:
        return QStringLiteral("stuck high");
    case PinFault::StuckLow:
        return QStringLiteral("stuck low");
    case PinFault::ShortedTo:
        return QStringLiteral("shorted to pin %1").arg(d.otherPin);
    case PinFault::Other:
        return QStringLiteral("does not read back what is written");
    }
    // Reached only if the fault holds a value outside the four cases above.
    return {};
}

} // namespace

void runDigital(const StepPlan &plan, Bench &bench, StepResult &result)
{
    const std::vector<std::uint8_t> patterns = walkingPatterns();
    std::vector<PortReading> readings;
    // The port has to be an output before the first pattern is written; it starts with all levels
    // low.
    bench.configurePortA(true, 0);
    for (const std::uint8_t pattern : patterns) {
        bench.writePortA(pattern);
        readings.push_back({pattern, std::uint8_t(bench.readPortA())});
        bench.progress().stepProgress(double(readings.size()) / double(patterns.size()));
    }
    // Diagnosis waits for the full set of readings, because telling a stuck pin from one shorted
    // to another takes more than one pattern.
    const std::vector<PinDiagnosis> faults = diagnosePins(readings);
    measure(result, plan, QStringLiteral("failingPins"), QStringLiteral("port A"),
            double(faults.size()));
    QJsonArray pins;
    for (const PinDiagnosis &d : faults)
        pins.append(QJsonObject{{"pin", d.pin}, {"diagnosis", describe(d)}});
    QJsonArray patternsRead;
    for (const PortReading &r : readings)
        patternsRead.append(QJsonObject{{"written", r.written}, {"read", r.read}});
    result.diagnostics = {{"failingPins", pins}, {"patterns", patternsRead}};
    // Written and read side by side, so a plot can show which pins differ.
    Curve written{
        QString(kPortWrittenCurve), QStringLiteral("pattern"), QStringLiteral("levels"), {}, {}};
    Curve read{
        QString(kPortReadCurve), QStringLiteral("pattern"), QStringLiteral("levels"), {}, {}};
    // Both curves share the index as x, so point i of each belongs to the same pattern.
    for (std::size_t i = 0; i < readings.size(); ++i) {
        written.x.push_back(double(i));
        written.y.push_back(readings[i].written);
        read.x.push_back(double(i));
        read.y.push_back(readings[i].read);
    }
    result.curves.push_back(std::move(read));
    result.curves.push_back(std::move(written));
}

} // namespace board_test
