/*
 * Turns computed figures, or one board's runs, into JSON objects for other programs. Small helpers
 * build the selection, the yields and each measurement, and lineReportJson joins them with the
 * Pareto and retest rows. Nothing is queried or stored here, and the ratios come from share(). A
 * value that does not exist is written as null instead of being left out, so every object of a
 * kind has the same keys.
 */
#include "line_report_json.h"

#include <QJsonArray>

namespace results {
namespace {

QJsonValue optional(const std::optional<double> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonObject selectionJson(const LineSelection &s)
{
    // An empty field does not narrow the selection, so it becomes null and not an empty string.
    auto text = [](const QString &v) { return v.isEmpty() ? QJsonValue() : QJsonValue(v); };
    return {{"plan", text(s.plan)},
            {"fromUtc", text(s.fromUtc)},
            {"beforeUtc", text(s.beforeUtc)},
            {"serial", text(s.serial)}};
}

QJsonObject yieldJson(const LineYield &y)
{
    QJsonArray attempts;
    // A running sum, because passedByAttempt counts a unit only at the attempt on which it first
    // passed. With 6 units and counts of 4 and 1, the cumulative yields are 4/6 and then 5/6; a
    // unit that never passed keeps the last one below 1.
    int passed = 0;
    for (std::size_t k = 0; k < y.passedByAttempt.size(); ++k) {
        passed += y.passedByAttempt[k];
        attempts.append(QJsonObject{{"attempt", int(k + 1)},
                                    {"passedUnits", y.passedByAttempt[k]},
                                    {"cumulativeYield", optional(share(passed, y.units))}});
    }
    return {{"units", y.units},
            {"firstPassUnits", y.firstPassUnits},
            {"firstPassYield", optional(share(y.firstPassUnits, y.units))},
            {"finalPassUnits", y.finalPassUnits},
            {"finalYield", optional(share(y.finalPassUnits, y.units))},
            {"runs", y.runs},
            {"passedRuns", y.passedRuns},
            {"runYield", optional(share(y.passedRuns, y.runs))},
            {"interruptedRuns", y.interruptedRuns},
            {"byAttempt", attempts}};
}

QJsonObject measurementJson(const MeasurementFigures &m)
{
    // Mean and sd hold 0 when there are too few values, so they are written as null below one and
    // two values; a 0 in the output is then a real result. The key fewerThan30 is fixed text while
    // fewValues() tests kCapabilityMinimum, so the two must change together.
    return {{"step", m.step},
            {"name", m.name},
            {"takenOn", m.takenOn},
            {"units", m.units},
            {"low", optional(m.low)},
            {"high", optional(m.high)},
            {"count", m.count},
            {"failed", m.failed},
            {"mean", m.count > 0 ? QJsonValue(m.mean) : QJsonValue()},
            {"sd", m.count > 1 ? QJsonValue(m.sd) : QJsonValue()},
            {"cpk", optional(m.cpk)},
            {"fewerThan30", m.fewValues()}};
}

} // namespace

QJsonObject lineReportJson(const LineFigures &f, const LineSelection &selection)
{
    QJsonArray measurements, pareto, retests;
    for (const MeasurementFigures &m : f.measurements)
        measurements.append(measurementJson(m));
    // The rows carry no rank of their own: their place in the array tells it, so the order is
    // kept.
    for (const ParetoRow &p : f.pareto)
        pareto.append(QJsonObject{
            {"kind", p.fixtureError ? QStringLiteral("fixture error") : QStringLiteral("failed")},
            {"step", p.step},
            {"what", p.what},
            {"runs", p.count}});
    for (const RetestRow &r : f.retests)
        retests.append(QJsonObject{{"serial", r.serial},
                                   {"plan", r.plan},
                                   {"verdicts", QJsonArray::fromStringList(r.verdicts)},
                                   {"firstUtc", r.firstUtc},
                                   {"lastUtc", r.lastUtc}});
    return {{"selection", selectionJson(selection)},
            {"yield", yieldJson(f.yield)},
            {"measurements", measurements},
            {"pareto", pareto},
            {"retests", retests}};
}

QJsonObject serialHistoryJson(const std::vector<HistoryRun> &runs, const LineSelection &selection)
{
    QJsonArray list;
    for (const HistoryRun &r : runs)
        list.append(QJsonObject{{"runId", r.runId},
                                {"startUtc", r.startUtc},
                                {"station", r.station},
                                {"operator", r.operatorName},
                                {"plan", r.plan},
                                {"attempt", r.attempt},
                                {"verdict", r.verdict},
                                {"reason", r.reason},
                                {"seconds", r.seconds},
                                {"failures", QJsonArray::fromStringList(r.failures)}});
    return {{"selection", selectionJson(selection)}, {"runs", list}};
}

} // namespace results
