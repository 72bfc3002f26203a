/*
 * Builds the readers that check one JSON value and store it in a StepPlan, along with the helpers
 * they share with the plan parser. number and whole capture the member to fill, its range and the
 * message for a bad value; the channel readers write to fixed members. A reader files its fault
 * under the place it is given and returns normally, so the caller goes on and one pass can gather
 * many faults.
 */
#include "plan_fields.h"

#include "plan_parser.h"

#include <QJsonArray>

#include <array>
#include <cmath>

namespace board_test {

QString channelText()
{
    return QStringLiteral("an input channel from 0 to 15 is expected");
}

void Faults::add(const QString &place, const QString &message)
{
    list_.push_back({place, message});
}

std::vector<PlanError> Faults::take()
{
    // Moves the list out and leaves this one empty, so any() must be asked before take().
    return std::move(list_);
}

QString at(const QString &place, const QString &key)
{
    return place.isEmpty() ? key : place + QLatin1Char('.') + key;
}

std::optional<int> wholeIn(const QJsonValue &v, int min, int max)
{
    if (!v.isDouble())
        return std::nullopt;
    const double x = v.toDouble();
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. 3.0 passes as 3, while 3.5 fails against its floor.
    if (x != std::floor(x) || x < min || x > max)
        return std::nullopt;
    return int(x);
}

Field number(double StepPlan::*field, double min, double max, const QString &what)
{
    return [=](const QJsonValue &v, StepPlan &s, const QString &place, Faults &f) {
        if (!v.isDouble())
            return f.add(place, QStringLiteral("a number is expected"));
        const double x = v.toDouble();
        // Both ends are allowed. Written as a negation so that NaN, which fails every comparison,
        // is refused as well.
        if (!(x >= min && x <= max))
            return f.add(place, what);
        s.*field = x;
    };
}

Field whole(int StepPlan::*field, int min, int max, const QString &what)
{
    return [=](const QJsonValue &v, StepPlan &s, const QString &place, Faults &f) {
        const auto x = wholeIn(v, min, max);
        if (!x)
            return f.add(place, what);
        s.*field = *x;
    };
}

Field channelList()
{
    return [](const QJsonValue &v, StepPlan &s, const QString &place, Faults &f) {
        if (!v.isArray() || v.toArray().isEmpty())
            return f.add(place, QStringLiteral("a list of input channels is expected"));
        // The plan's list replaces the kind's default channels instead of adding to them.
        s.channels.clear();
        const QJsonArray a = v.toArray();
        // A channel twice would be measured twice: as many records of it as the list is long.
        // Its first repeat is named; more of them add nothing.
        std::array<int, kPlanInputs> listed{};
        for (qsizetype i = 0; i < a.size(); ++i) {
            // For [3, 3, 20] channel 3 is stored once, [1] is reported as a repeat and [2] as out
            // of range.
            const auto c = wholeIn(a[i], 0, kPlanInputs - 1);
            if (!c)
                f.add(place + QStringLiteral("[%1]").arg(i), channelText());
            else if (++listed[std::size_t(*c)] == 2)
                f.add(place + QStringLiteral("[%1]").arg(i),
                      QStringLiteral("channel %1 is listed already").arg(*c));
            else if (listed[std::size_t(*c)] == 1)
                s.channels.push_back(*c);
        }
    };
}

Field oneChannel()
{
    return [](const QJsonValue &v, StepPlan &s, const QString &place, Faults &f) {
        const auto c = wholeIn(v, 0, kPlanInputs - 1);
        if (!c)
            return f.add(place, channelText());
        s.channels = {*c};
    };
}

Field rampChannel()
{
    return [](const QJsonValue &v, StepPlan &s, const QString &place, Faults &f) {
        // An explicit null means no ramp channel and is not a fault.
        if (v.isNull())
            return s.rampChannel.reset();
        const auto c = wholeIn(v, 0, kPlanInputs - 1);
        if (!c)
            return f.add(place, channelText() + QStringLiteral(", or null"));
        s.rampChannel = *c;
    };
}

Field rate()
{
    return number(&StepPlan::rateHz, 1e-3, 1e7, QStringLiteral("a rate in Hz above 0"));
}

} // namespace board_test
