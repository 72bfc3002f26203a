#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace acquisition {

// "Timeout: 3"
QString timeoutLine(std::int64_t count);

// "5000/5000 scans": delivered as the library reported it, then the scans asked for.
QString scanLabelText(std::uint32_t delivered, std::int32_t asked);

// "Ch 3: 62 mV", the sample in millivolts with halves to even. A sample without a 64-bit
// millivolt value shows "Ch 3: not a number" (NaN) or "Ch 3: out of range".
QString channelLine(int channel, double volts);

// Shown in place of the channel lines when a successful read delivered no scan.
inline QString noScanLine()
{
    return QStringLiteral("No scans delivered");
}

// The channel lines of the newest scan a successful read delivered, then an empty line.
// `samples` holds the scans asked for; a count reported beyond them is clamped, so nothing
// outside the array is read.
void appendScanLines(QStringList &lines, std::span<const double> samples,
                     std::uint32_t reportedScans, int channelCount);

// "12 polls @ 16.0 ms delay"
QString pollsLine(std::int32_t polls, double elapsedMs);

// Shown after the polls line when the read came at the caught-up pace (isCaughtUp).
inline QString caughtUpLine()
{
    return QStringLiteral("Caught Up");
}

} // namespace acquisition
