/*
 * Turns measurements into the wording that reports, tables and text lines share. The cell array
 * and the one-line form are both assembled from the same small formatters, so a value or limit
 * reads alike in either. Nothing here keeps state.
 */
#include "measurement_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace board_test {

QString valueText(double value)
{
    return QString::number(value, 'g', 6);
}

QString limitText(const std::optional<Limit> &limit)
{
    // A missing limit and a limit with both ends open differ: the first reads "no limit", the
    // second "(-inf, inf)". With only a low end of 3 the result is "[3, inf)".
    if (!limit)
        return QStringLiteral("no limit");
    const QString low =
        limit->low ? QLatin1Char('[') + valueText(*limit->low) : QStringLiteral("(-inf");
    const QString high =
        limit->high ? valueText(*limit->high) + QLatin1Char(']') : QStringLiteral("inf)");
    return low + QStringLiteral(", ") + high;
}

QString measuredText(const Measurement &m)
{
    if (!m.uncertainty)
        return valueText(m.value);
    return valueText(m.value) + QStringLiteral(" \u00b1 ") + valueText(*m.uncertainty);
}

QString measuredTextWithUnits(const Measurement &m)
{
    return m.units.isEmpty() ? measuredText(m) : measuredText(m) + QLatin1Char(' ') + m.units;
}

MeasurementCells measurementHeader()
{
    return {QStringLiteral("measurement"), QStringLiteral("taken on"), QStringLiteral("value"),
            QStringLiteral("units"),       QStringLiteral("limits"),   QStringLiteral("outcome")};
}

MeasurementCells measurementCells(const Measurement &m)
{
    return {m.name, m.label, measuredText(m), m.units, limitText(m.limit), outcomeName(m.outcome)};
}

QString measurementLine(const Measurement &m)
{
    QStringList fields{m.name};
    // An empty label is left out, so the later fields move up by one; the cells of
    // measurementCells keep their fixed places instead.
    if (!m.label.isEmpty())
        fields << m.label;
    fields << measuredTextWithUnits(m) << limitText(m.limit) << outcomeName(m.outcome);
    return fields.join(QStringLiteral("  "));
}

QStringList pinDiagnoses(const StepResult &step)
{
    QStringList lines;
    // Without a "failingPins" array this loop runs zero times and the list comes back empty.
    for (const QJsonValue &v : step.diagnostics.value(QStringLiteral("failingPins")).toArray()) {
        const QJsonObject pin = v.toObject();
        lines << QStringLiteral("pin %1: %2")
                     .arg(pin.value(QStringLiteral("pin")).toInt())
                     .arg(pin.value(QStringLiteral("diagnosis")).toString());
    }
    return lines;
}

} // namespace board_test
