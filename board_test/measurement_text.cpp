/*
 * Formats values, limits and whole measurements as text; measurementLine builds on the other two,
 * so a number looks the same in its value and in its limit.
 */
#include "measurement_text.h"

#include <QStringList>

namespace board_test {

QString valueText(double value)
{
    return QString::number(value, 'g', 6);
}

QString limitText(const std::optional<Limit> &limit)
{
    // An absent limit differs from one with both ends open, which comes out as "(-inf, inf)".
    if (!limit)
        return QStringLiteral("no limit");
    const QString low =
        limit->low ? QLatin1Char('[') + valueText(*limit->low) : QStringLiteral("(-inf");
    const QString high =
        limit->high ? valueText(*limit->high) + QLatin1Char(']') : QStringLiteral("inf)");
    return low + QStringLiteral(", ") + high;
}

QString measurementLine(const Measurement &m)
{
    const QString value =
        m.units.isEmpty() ? valueText(m.value) : valueText(m.value) + QLatin1Char(' ') + m.units;
    QStringList fields{m.name};
    if (!m.label.isEmpty())
        fields << m.label;
    fields << value << limitText(m.limit) << outcomeName(m.outcome);
    return fields.join(QStringLiteral("  "));
}

} // namespace board_test
