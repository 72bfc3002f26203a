/*
 * Builds the JSON record from the inside out: measurements into steps, steps and verdict into the
 * top object. Raw sample blocks and curves are not part of it. Doubles pass through number(), so
 * one that is not finite turns into null rather than a value JSON has no form for.
 */
#include "record_json.h"

#include "verdict_exit.h"

#include <QJsonArray>

#include <cmath>

namespace board_test {
namespace {

QJsonValue number(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QJsonValue limitEnd(const std::optional<double> &end)
{
    // Null therefore stands for an open end as well as for an end that is not finite.
    return end ? number(*end) : QJsonValue(QJsonValue::Null);
}

QJsonObject measurementJson(const Measurement &m)
{
    QJsonObject o{{"name", m.name},
                  {"label", m.label},
                  {"value", number(m.value)},
                  {"units", m.units},
                  {"low", m.limit ? limitEnd(m.limit->low) : QJsonValue(QJsonValue::Null)},
                  {"high", m.limit ? limitEnd(m.limit->high) : QJsonValue(QJsonValue::Null)},
                  {"outcome", outcomeName(m.outcome)}};
    if (m.uncertainty) // only where the method states one, so other measurements read as before
        o.insert(QStringLiteral("uncertainty"), number(*m.uncertainty));
    return o;
}

QJsonObject stepJson(const StepResult &s)
{
    QJsonArray measurements;
    for (const Measurement &m : s.measurements)
        measurements.append(measurementJson(m));
    return {{"name", s.name},
            {"kind", kindName(s.kind)},
            {"outcome", outcomeName(s.outcome)},
            {"fixtureError",
             s.fixtureError.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s.fixtureError)},
            {"seconds", number(s.seconds)},
            {"measurements", measurements},
            {"diagnostics", s.diagnostics}};
}

QJsonObject verdictJson(const BoardTestResult &r)
{
    // The exit code is taken from exitCodeOf, so the record and other callers of that function
    // agree on it.
    return {{"result", verdictName(r.verdict)},
            {"exitCode", exitCodeOf(r.verdict)},
            {"reason", r.verdictReason}};
}

} // namespace

QJsonObject recordJson(const BoardTestResult &r, const QJsonObject &plan)
{
    QJsonArray steps;
    for (const StepResult &s : r.steps)
        steps.append(stepJson(s));
    return {
        {"type", "boardTestResult"},
        {"recordVersion", kRecordVersion},
        {"programVersion", r.programVersion},
        {"libraryFile", r.libraryFile},
        {"serial", r.serial},
        {"plan", QJsonObject{{"name", r.planName}, {"sha256", r.planSha256}, {"document", plan}}},
        {"startTime", r.startTime},
        {"endTime", r.endTime},
        {"verdict", verdictJson(r)},
        {"steps", steps}};
}

} // namespace board_test
