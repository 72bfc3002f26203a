/*
 * Turns option text into checked numbers and words the message for a text that is refused.
 */
#include "value_parsing.h"

#include <QRegularExpression>

#include <cmath>

namespace cli {

std::optional<std::uint64_t> wholeNumber(const QString &text, std::uint64_t min, std::uint64_t max)
{
    // Digits only: no sign, blanks or base prefixes that the number readers would take.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Twenty digits can exceed 64 bits, as 18446744073709551616 does, so ok is checked besides the
    // range.
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<double> positiveNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed() == text ? text.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

QString invalidValue(const QString &option, const QString &value, const QString &expected)
{
    return QStringLiteral("invalid value '%1' for %2: expected %3").arg(value, option, expected);
}

} // namespace cli
