#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

class QDateTime;
class QLocale;

namespace text {

QString decimalText(std::int64_t value);
QString unsignedText(std::uint64_t value);
// Appends `value` in decimal to `out`: a text built in one string needs no temporaries.
void appendDecimal(QString &out, std::int64_t value);

// Rounds to five significant digits, or to `decimals` decimals when that keeps fewer
// digits (a first dropped digit of 5 or more rounds up), then writes exactly `decimals`
// decimals; a value with more than five integer digits is written as e.g. "1.2346E5".
// NaN and infinities are written "NAN", "INF" and "-INF".
QString fixedText(double value, int decimals, QChar separator);
QString fixedText(double value, int decimals); // with the system locale's separator

// Nearest integer, halves to the even neighbour; nothing for NaN, infinities and values
// outside the 64-bit range.
std::optional<std::int64_t> roundHalfEven(double value);

// Short date, a blank and the long time; the time is left out at exactly midnight.
QString nowText(const QDateTime &when, const QLocale &locale);
QString nowText(); // the local time now in the system locale

} // namespace text
