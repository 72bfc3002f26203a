/*
 * Builds the result list's lines and the scan label's text from plain values, without touching a
 * widget.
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

QString channelLine(int channel, double volts)
{
    const QString head = u"Ch " % text::decimalText(channel) % u": ";
    // Whole millivolts: 1.2346 V reads 1235 mV. Without a rounded value, the text tells NaN from
    // the rest.
    if (const auto mv = text::roundHalfEven(volts * 1000.0))
        return head % text::decimalText(*mv) % u" mV";
    return head % (std::isnan(volts) ? u"not a number" : u"out of range");
}

void appendScanLines(QStringList &lines, std::span<const double> samples,
                     std::uint32_t reportedScans, int channelCount)
{
    const std::size_t channels = static_cast<std::size_t>(channelCount);
    // The reported count is capped by what the buffer holds: 1600 samples of 16 channels allow 100
    // scans, whatever is reported. channelCount divides here, so it must not be 0.
    const std::size_t scans = std::min<std::size_t>(reportedScans, samples.size() / channels);
    if (scans == 0) {
        lines.append(noScanLine());
    } else {
        // Only the newest scan is listed.
        const std::span<const double> last = samples.subspan((scans - 1) * channels, channels);
        for (std::size_t c = 0; c < channels; ++c)
            lines.append(channelLine(static_cast<int>(c), last[c]));
    }
    lines.append(QString());
}

QString pollsLine(std::int32_t polls, double elapsedMs)
{
    return text::decimalText(polls) % u" polls @ " % text::fixedText(elapsedMs, 1) % u" ms delay";
}

bool isCaughtUp(double elapsedMs)
{
    // Half-even rounding takes in both ends: 175 ms gives 3.5 and 225 ms gives 4.5, and both round
    // to 4.
    return text::roundHalfEven(elapsedMs * 0.02) == 4;
}

} // namespace acquisition
