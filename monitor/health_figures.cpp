#include "health_figures.h"

#include "device_library.h"

#include <cmath>

namespace monitor {
namespace {

QString count(std::uint64_t n)
{
    return QString::number(qulonglong(n));
}

QString seconds(const std::optional<double> &s)
{
    return s ? QString::number(*s, 'f', 3) + QStringLiteral(" s") : QStringLiteral("-");
}

QString codesText(const std::map<device::Result, std::uint64_t> &codes)
{
    QStringList parts;
    for (const auto &[code, n] : codes)
        parts << QStringLiteral("%1 x %2").arg(code).arg(qulonglong(n));
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

QString percent(double fraction)
{
    return QString::number(fraction * 100.0, 'f', 1) + QStringLiteral(" %");
}

QString delayText(const acquisition::DelayStats &d)
{
    if (d.count == 0)
        return QStringLiteral("-");
    return QStringLiteral("last %1 ms, mean %2, sd %3, min %4, max %5")
        .arg(d.lastMs, 0, 'f', 1)
        .arg(d.meanMs, 0, 'f', 1)
        .arg(d.sdMs(), 0, 'f', 1)
        .arg(d.minMs, 0, 'f', 1)
        .arg(d.maxMs, 0, 'f', 1);
}

QString millivolts(double volts)
{
    const double mv = volts * 1000.0;
    if (!std::isfinite(mv))
        return QStringLiteral("-");
    return std::abs(mv) < 1e7 ? QString::number(mv, 'f', 1) : QString::number(mv, 'g', 4);
}

} // namespace

QString failuresText(const device::CountingLibrary::Counts &failures)
{
    QStringList parts;
    for (std::size_t i = 0; i < failures.size(); ++i)
        if (!failures[i].empty())
            parts << QString::fromLatin1(device::kCallNames[i].data(),
                                         qsizetype(device::kCallNames[i].size())) +
                         QStringLiteral(": ") + codesText(failures[i]);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral("; "));
}

QString startClosesText(std::uint64_t n)
{
    if (n == 0)
        return QStringLiteral("none");
    return n == 1 ? QStringLiteral("1 index without a device")
                  : QStringLiteral("%1 indexes without a device").arg(qulonglong(n));
}

QString gapCauseText(acquisition::GapCause cause)
{
    return cause == acquisition::GapCause::Overrun ? QStringLiteral("overrun")
                                                   : QStringLiteral("ramp break");
}

std::vector<Figure> healthFigures(const acquisition::StreamHealth &h,
                                  const device::CountingLibrary::StartTally *calls)
{
    const QString ramp =
        h.rampChannel ? QStringLiteral("Ch %1").arg(*h.rampChannel) : QStringLiteral("none");
    return {
        {QStringLiteral("Reads"), count(h.reads)},
        {QStringLiteral("Scans"), count(h.scans)},
        {QStringLiteral("Time-outs"), count(h.timeouts)},
        {QStringLiteral("Overruns"), count(h.overruns)},
        {QStringLiteral("Other codes"), codesText(h.otherCodes)},
        {QStringLiteral("Empty reads"), count(h.emptyReads)},
        {QStringLiteral("Oversized reads"), count(h.oversizedReads)},
        {QStringLiteral("Non-finite samples"), count(h.nonFiniteSamples)},
        {QStringLiteral("Out-of-range samples"), count(h.outOfRangeSamples)},
        {QStringLiteral("First read"), seconds(h.firstReadSeconds)},
        {QStringLiteral("Last read"), seconds(h.lastReadSeconds)},
        {QStringLiteral("Ring fill"),
         QStringLiteral("%1 (%2 scans), high-water %3")
             .arg(percent(h.backlogFraction()), count(h.backlogScans),
                  percent(h.capacityScans ? double(h.backlogHighWater) / double(h.capacityScans)
                                          : 0.0))},
        {QStringLiteral("Time until full"), seconds(h.secondsUntilFull)},
        {QStringLiteral("Read rate"),
         h.readRatePpm ? QString::number(*h.readRatePpm, 'f', 0) + QStringLiteral(" ppm")
                       : QStringLiteral("-")},
        {QStringLiteral("Delay"), delayText(h.delay)},
        {QStringLiteral("Caught-up reads"), count(h.caughtUpReads)},
        {QStringLiteral("Scans lost"), count(h.scansLost)},
        {QStringLiteral("Loss count"),
         h.lostExact ? QStringLiteral("exact") : QStringLiteral("estimated")},
        {QStringLiteral("Gaps not listed"), count(h.gapsNotListed)},
        {QStringLiteral("Ramp channel"), ramp},
        {QStringLiteral("Ramp breaks"), count(h.rampBreaks)},
        {QStringLiteral("Ramp repeats"), count(h.rampRepeats)},
        {QStringLiteral("Ramp unreadable"), count(h.rampUnreadable)},
        {QStringLiteral("Closes at start"),
         calls ? startClosesText(calls->closesWithoutDevice) : QStringLiteral("not counted")},
        {QStringLiteral("Failing calls"),
         calls ? failuresText(calls->failures) : QStringLiteral("not counted")},
    };
}

QStringList channelFigures(const Bucket &t)
{
    if (t.count == 0)
        return {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                QStringLiteral("-")};
    return {millivolts(t.min), millivolts(t.max), millivolts(t.mean()), millivolts(t.rms()),
            millivolts(t.max - t.min)};
}

} // namespace monitor
