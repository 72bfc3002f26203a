/*
 * Writes numbers, dates and times as text. fixedText() answers NaN and infinities itself, then has
 * the magnitude rounded once to a Decimal; from there on the work is on integers and digits, so no
 * binary error enters after the rounding. The Decimal goes to fixed(), or to scientific() when its
 * integer part is wider than five digits, and the sign is added last.
 */
#include "text_format.h"

#include <QDateTime>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace text {
namespace {

constexpr int kSignificant = 5;
// Digits taken from the double before rounding: enough to be exact for every decimal
// literal a double can hold, so 1234.55 rounds as written.
constexpr int kSourceDigits = 15;

struct Decimal {
    std::int64_t mantissa = 0; // value = mantissa * 10^exponent
    int exponent = 0;
};

Decimal roundToDecimal(double magnitude, int decimals)
{
    if (magnitude == 0.0)
        return {0, -decimals};
    // As printf's %.14e would write it, without its cost per call.
    char buffer[40];
    char *end = std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude,
                              std::chars_format::scientific, kSourceDigits - 1)
                    .ptr;
    *end = '\0';
    std::string digits;
    const char *p = buffer;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    const int exp10 = std::atoi(p + 1); // magnitude = d.ddd * 10^exp10
    // For 1234.55 with two decimals, exp10 is 3 and kept is min(5, 6) = 5: the digits 12345 are
    // followed by a 5 and round up to 12346 with exponent -1, which is 1234.6.
    const int kept = std::min(kSignificant, exp10 + 1 + decimals);
    // Even the first digit lies beyond the first dropped place, as in 0.0006 with two decimals, so
    // the value rounds to zero. With kept at 0 it can still round up: 0.006 gives 0.01.
    if (kept < 0)
        return {0, -decimals};
    std::int64_t mantissa = 0;
    for (int i = 0; i < kept; ++i)
        mantissa = mantissa * 10 + (digits[i] - '0');
    if (digits[kept] >= '5')
        ++mantissa;
    return {mantissa, exp10 + 1 - kept};
}

int digitCount(std::int64_t v)
{
    int n = 1;
    for (; v >= 10; v /= 10)
        ++n;
    return n;
}

QString scientific(const Decimal &d, QChar separator)
{
    QString digits = QString::number(d.mantissa);
    // Taken before the trailing zeros are cut, since the digit count sets the power: 12346 with
    // exponent 1 gives 4 + 1 = 5, hence 1.2346E5.
    const int exponent = int(digits.size()) - 1 + d.exponent;
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString out = digits.left(1);
    if (digits.size() > 1)
        out += separator + digits.mid(1);
    return out + u'E' + QString::number(exponent);
}

QString fixed(const Decimal &d, int decimals, QChar separator)
{
    std::int64_t scaled = d.mantissa;
    // roundToDecimal() leaves no exponent below -decimals, so scaling only multiplies and no digit
    // is lost.
    for (int i = d.exponent + decimals; i > 0; --i)
        scaled *= 10;
    std::int64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    QString out;
    out.reserve(24);
    appendDecimal(out, scaled / unit);
    if (decimals > 0) {
        out += separator;
        const std::int64_t fraction = scaled % unit;
        // Restores the fraction's leading zeros: 12.05 has the fraction 5, which needs one zero
        // before it.
        for (int i = digitCount(fraction); i < decimals; ++i)
            out += u'0';
        appendDecimal(out, fraction);
    }
    return out;
}

} // namespace

QString decimalText(std::int64_t value)
{
    return QString::number(value);
}

void appendDecimal(QString &out, std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(QLatin1StringView(digits, end - digits));
}

QString unsignedText(std::uint64_t value)
{
    return QString::number(value);
}

QString fixedText(double value, int decimals, QChar separator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const Decimal d = roundToDecimal(std::fabs(value), decimals);
    // Judged after rounding, because a carry can add a digit: 99999.6 becomes 100000 and is
    // written 1E5.
    const bool tooWide = d.mantissa != 0 && digitCount(d.mantissa) + d.exponent > kSignificant;
    const QString body = tooWide ? scientific(d, separator) : fixed(d, decimals, separator);
    // A negative value that rounds to zero gets no minus sign.
    return (value < 0 && d.mantissa != 0) ? u'-' + body : body;
}

QString fixedText(double value, int decimals)
{
    return fixedText(value, decimals, QLocale::system().decimalPoint().at(0));
}

std::optional<std::int64_t> roundHalfEven(double value)
{
    // nearbyint follows the default rounding mode, round-to-nearest with ties to even.
    const double r = std::nearbyint(value);
    // Checked before the cast, which is undefined out of range. NaN fails the comparison, and the
    // upper bound is excluded because 2^63 does not fit.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}

QString nowText(const QDateTime &when, const QLocale &locale)
{
    QString out = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime t = when.time();
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        out += u' ' + locale.toString(t, QLocale::LongFormat);
    return out;
}

QString nowText()
{
    return nowText(QDateTime::currentDateTime(), QLocale::system());
}

} // namespace text
