/*
 * Formats poll results as display lines, with appendScanLines picking the newest scan out of the
 * interleaved samples and channelLine turning each of its voltages into text.
 */
#include "result_lines.h"

#include "text_format.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>

namespace acquisition {

QString timeoutLine(std::int64_t count)
{
    return u"Timeout: " % text::decimalText(count);
}

QString scanLabelText(std::uint32_t delivered, std::int32_t asked)
{
    return text::unsignedText(delivered) % u'/' %
           text::unsignedText(static_cast<std::uint32_t>(asked)) % u" scans";
}

// Built in place: sixteen of these are made at every poll.
QString channelLine(int channel, double volts)
{
    QString line;
    line.reserve(32);
    line += u"Ch ";
    text::appendDecimal(line, channel);
    line += u": ";
    // 0.0625 V becomes 62.5 and, the tie going to the even side, shows as 62 mV. Without a rounded
    // value, NaN is told apart from the rest.
    if (const auto mv = text::roundHalfEven(volts * 1000.0)) {
        text::appendDecimal(line, *mv);
        line += u" mV";
    } else {
        line += std::isnan(volts) ? u"not a number" : u"out of range";
    }
    return line;
}

void appendScanLines(QStringList &lines, std::span<const double> samples,
                     std::uint32_t reportedScans, int channelCount)
{
    // The channel count must be positive, as it divides the array into scans: 20 samples of 4
    // channels hold 5, so a reported 7 is cut to 5 and the last scan starts at index 16.
    const std::size_t channels = static_cast<std::size_t>(channelCount);
    const std::size_t scans = std::min<std::size_t>(reportedScans, samples.size() / channels);
    if (scans == 0) {
        lines.append(noScanLine());
    } else {
        const std::span<const double> last = samples.subspan((scans - 1) * channels, channels);
        for (std::size_t c = 0; c < channels; ++c)
            lines.append(channelLine(static_cast<int>(c), last[c]));
    }
    lines.append(QString());
}

QString pollsLine(std::int32_t polls, double elapsedMs)
{
    QString line;
    line.reserve(40);
    text::appendDecimal(line, polls);
    line += u" polls @ ";
    line += text::fixedText(elapsedMs, 1);
    line += u" ms delay";
    return line;
}

} // namespace acquisition
