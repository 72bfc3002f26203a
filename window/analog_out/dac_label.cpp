#include "dac_label.h"

#include "text_format.h"

namespace analog_out {

QString dacLabelText(int channel, std::uint16_t counts)
{
    // 100 / 65536 is exact in binary, so the product is exact and only the rounding decides.
    constexpr double kPercentPerCount = 0.00152587890625;
    const std::int64_t percent = text::roundHalfEven(counts * kPercentPerCount).value_or(0);
    const QString hex = QString::number(counts, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("DAC %1: %2% [%3]")
        .arg(text::decimalText(channel), text::decimalText(percent), hex);
}

} // namespace analog_out
