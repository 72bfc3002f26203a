/*
 * Turns a plan's JSON text into a Plan, or into the list of its faults. parsePlan checks the top
 * level, hands the rest state to readRest and each step to readStep, which finds the kind's row in
 * the kind table, starts from that kind's defaults and lets the row's readers overwrite them. One
 * Faults object goes down through these readers with a path that grows at each level, so a fault
 * names its spot and reading continues after it. The plan is returned only when no fault was
 * gathered, so half-read values do not leave parsePlan.
 */
#include "plan_parser.h"

#include "kind_table.h"
#include "plan_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vortaq/scales.h>

#include <algorithm>

namespace board_test {
namespace {

std::optional<StepKind> kindNamed(const QString &name)
{
    for (const KindRow &row : kindTable())
        if (row.name == name)
            return row.kind;
    return std::nullopt;
}

QString kindNames()
{
    QStringList names;
    for (const KindRow &row : kindTable())
        names << row.name;
    return names.join(QStringLiteral(", "));
}

// A missing key, a null and a wrong type all come back as an open end, but only the wrong type is
// filed as a fault.
std::optional<double> limitEnd(const QJsonObject &o, const QString &key, const QString &place,
                               Faults &f)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble()) {
        f.add(at(place, key), QStringLiteral("a number or null is expected"));
        return std::nullopt;
    }
    return v.toDouble();
}

void readLimit(const MeasurementKind &m, const QJsonValue &v, const QString &place, StepPlan &s,
               Faults &f)
{
    if (!v.isObject())
        return f.add(place, QStringLiteral("an object with low, high and units is expected"));
    const QJsonObject o = v.toObject();
    for (const QString &key : o.keys())
        if (key != "low" && key != "high" && key != "units")
            f.add(at(place, key), QStringLiteral("unknown key; a limit has low, high and units"));
    // The units come from the measurement, so a plan may leave them out; where it gives them they
    // are only compared, and nothing is converted. The braces evaluate in order, so a fault of low
    // is listed before one of high.
    Limit limit{limitEnd(o, "low", place, f), limitEnd(o, "high", place, f), m.units};
    if (o.contains("units")) {
        if (!o.value("units").isString())
            f.add(at(place, "units"), QStringLiteral("a string is expected"));
        else if (o.value("units").toString() != m.units)
            f.add(at(place, "units"), QStringLiteral("%1 is measured in %2, not %3")
                                          .arg(m.name, m.units, o.value("units").toString()));
    }
    // Equal ends are allowed. The test needs both ends, since an open one has nothing to cross.
    if (limit.low && limit.high && *limit.low > *limit.high)
        f.add(place, QStringLiteral("low %1 is above high %2").arg(*limit.low).arg(*limit.high));
    if (!limit.low && !limit.high)
        f.add(place, QStringLiteral("a limit needs a low, a high or both"));
    // Stored even after a fault above, which does no harm because parsePlan drops the whole plan
    // then.
    s.limits[m.name] = limit;
}

void readLimits(const QJsonValue &v, const QString &place, StepPlan &s, Faults &f)
{
    if (!v.isObject())
        return f.add(place, QStringLiteral("an object of limits by measurement is expected"));
    const QJsonObject o = v.toObject();
    for (const QString &key : o.keys()) {
        // Depends on s.kind being set already; defaultStep does that before any key is read. The
        // same name can carry a different meaning in another kind's list.
        const auto &known = measurementsOf(s.kind);
        const auto m = std::find_if(known.begin(), known.end(),
                                    [&](const MeasurementKind &k) { return k.name == key; });
        if (m == known.end()) {
            QStringList names;
            for (const MeasurementKind &k : known)
                names << k.name;
            f.add(at(place, key), QStringLiteral("a %1 step measures no such thing; it measures %2")
                                      .arg(kindName(s.kind), names.join(QStringLiteral(", "))));
            continue;
        }
        readLimit(*m, o.value(key), at(place, key), s, f);
    }
}

// Checks that need the whole step: what a kind cannot do without.
void checkStep(const StepPlan &s, const QJsonObject &o, const QString &place, Faults &f)
{
    const KindRow &row = kindRow(s.kind);
    // Looks at the JSON object and not at the StepPlan, where a default could not be told from a
    // value the plan gave.
    for (const auto &[key, what] : row.needs)
        if (!o.contains(key))
            f.add(place, QStringLiteral("a %1 step needs %2").arg(row.name, what));
    // A frequency of 0 is the default and counts as not given. At a rate of 10000 Hz the half is
    // 5000 Hz, so 4999 passes and 5000 is refused. This has to wait until all keys are read,
    // because either value may come from the plan or from its default.
    if (s.frequencyHz > 0 && s.frequencyHz >= s.rateHz / 2)
        f.add(at(place, "frequencyHz"), QStringLiteral("%1 Hz is not below half the rate, %2 Hz")
                                            .arg(s.frequencyHz)
                                            .arg(s.rateHz / 2));
    if (row.check)
        row.check(s, place, f);
}

StepPlan defaultStep(StepKind kind)
{
    // Members not set here keep the initial values of StepPlan, so a key absent from the plan ends
    // up with one or the other.
    StepPlan s;
    s.kind = kind;
    s.name = kindName(kind);
    s.channels = kindRow(kind).defaultChannels;
    return s;
}

void readStep(const QJsonValue &v, const QString &place, Plan &plan, Faults &f)
{
    if (!v.isObject())
        return f.add(place, QStringLiteral("a step is an object"));
    const QJsonObject o = v.toObject();
    // The kind is settled first because the defaults, the known fields and the known limits all
    // hang on it. Without one the step's other keys are not checked at all.
    const auto kind = kindNamed(o.value("kind").toString());
    if (!kind)
        return f.add(at(place, "kind"), QStringLiteral("one of %1 is expected").arg(kindNames()));
    StepPlan s = defaultStep(*kind);
    const auto &fields = kindRow(*kind).fields;
    // QJsonObject gives its keys sorted, not in the order of the file, so a reader must not count
    // on another key having been read before it.
    for (const QString &key : o.keys()) {
        const QJsonValue value = o.value(key);
        if (key == "kind")
            continue;
        if (key == "name") {
            // f.add returns void, so the other arm is cast to void to let both share one
            // conditional expression.
            value.isString() ? void(s.name = value.toString())
                             : f.add(at(place, key), QStringLiteral("a string is expected"));
        } else if (key == "enabled") {
            value.isBool() ? void(s.enabled = value.toBool())
                           : f.add(at(place, key), QStringLiteral("true or false is expected"));
        } else if (key == "limits") {
            readLimits(value, at(place, key), s, f);
        } else if (const auto field = fields.find(key); field != fields.end()) {
            field->second(value, s, at(place, key), f);
        } else {
            f.add(at(place, key), QStringLiteral("unknown key for a %1 step").arg(kindName(*kind)));
        }
    }
    // Runs on the filled step even when some keys had faults; a key that was refused then shows
    // its default here.
    checkStep(s, o, place, f);
    plan.steps.push_back(s);
}

void readRest(const QJsonValue &v, Plan &plan, Faults &f)
{
    const QString place = QStringLiteral("rest");
    if (!v.isObject())
        return f.add(
            place, QStringLiteral("an object with dac0, dac1, portA and portALevels is expected"));
    const QJsonObject o = v.toObject();
    // Keys that are absent keep RestState's initial values: both outputs at 0 counts and port A as
    // input with levels 0.
    for (const QString &key : o.keys()) {
        const QJsonValue value = o.value(key);
        if (key == "dac0" || key == "dac1") {
            const auto x = wholeIn(value, 0, vortaq::kDacMaxCounts);
            if (!x)
                f.add(
                    at(place, key),
                    QStringLiteral("counts from 0 to %1 are expected").arg(vortaq::kDacMaxCounts));
            else
                (key == "dac0" ? plan.rest.dac0 : plan.rest.dac1) = *x;
        } else if (key == "portA") {
            // A value that is not a string turns into an empty one here and is refused by the same
            // test as a misspelt mode.
            const QString mode = value.toString();
            if (mode != "input" && mode != "output")
                f.add(at(place, key), QStringLiteral("input or output is expected"));
            plan.rest.portAOutput = mode == "output";
        } else if (key == "portALevels") {
            const auto x = wholeIn(value, 0, 255);
            if (!x)
                f.add(at(place, key), QStringLiteral("levels from 0 to 255 are expected"));
            else
                plan.rest.portALevels = *x;
        } else {
            f.add(at(place, key),
                  QStringLiteral("unknown key; rest has dac0, dac1, portA and portALevels"));
        }
    }
}

QString lineAndColumn(const QByteArray &json, int offset)
{
    int line = 1, column = 1;
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

} // namespace

ParsedPlan parsePlan(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Text that is not JSON ends here with this single fault, as there is no tree to check
    // further.
    if (error.error != QJsonParseError::NoError)
        // Qt's offset is past the character that broke the parse.
        return std::vector<PlanError>{
            {lineAndColumn(json, std::max(0, error.offset - 1)), error.errorString()}};
    if (!doc.isObject())
        return std::vector<PlanError>{
            {QStringLiteral("(top)"), QStringLiteral("a plan is an object")}};
    const QJsonObject o = doc.object();
    Faults f;
    Plan plan;
    // A plan with no planVersion fails here too, because a missing key reads as undefined, which
    // differs from 1.
    if (o.value("planVersion") != QJsonValue(1))
        f.add(QStringLiteral("planVersion"),
              QStringLiteral("1 is expected: the only version there is"));
    for (const QString &key : o.keys()) {
        const QJsonValue v = o.value(key);
        if (key == "planVersion") {
            continue;
        } else if (key == "name") {
            v.isString() ? void(plan.name = v.toString())
                         : f.add(key, QStringLiteral("a string is expected"));
        } else if (key == "rest") {
            readRest(v, plan, f);
        } else if (key == "steps") {
            if (!v.isArray()) {
                f.add(key, QStringLiteral("a list of steps is expected"));
                continue;
            }
            const QJsonArray steps = v.toArray();
            for (qsizetype i = 0; i < steps.size(); ++i)
                readStep(steps[i], QStringLiteral("steps[%1]").arg(i), plan, f);
        } else {
            f.add(key, QStringLiteral("unknown key; a plan has planVersion, name, rest and steps"));
        }
    }
    // Only a missing key is a fault; an empty list is accepted and gives a plan without steps.
    if (!o.contains("steps"))
        f.add(QStringLiteral("steps"), QStringLiteral("a plan needs its steps"));
    // All or nothing: a single fault anywhere means the caller gets the list and no plan.
    if (f.any())
        return f.take();
    return plan;
}

} // namespace board_test
