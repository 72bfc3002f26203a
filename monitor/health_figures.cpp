/*
 * Turns a run's health record, the tally of device calls and one channel's merged samples into
 * display text. The list of health figures comes from a shared row table, from which rows without
 * a monitor label are skipped, followed by two figures drawn from the call tally. The functions
 * keep no state of their own.
 */
#include "health_figures.h"

#include "device_library.h"
#include "health_figure_table.h"

#include <cmath>

namespace monitor {
namespace {

QString millivolts(double volts)
{
    const double mv = volts * 1000.0;
    // Tested after scaling, so a finite voltage whose product overflows also shows "-".
    if (!std::isfinite(mv))
        return QStringLiteral("-");
    // Switching format at 1e7 mV keeps the text short: 0.0123 V gives "12.3", 20000 V gives
    // "2e+07".
    return std::abs(mv) < 1e7 ? QString::number(mv, 'f', 1) : QString::number(mv, 'g', 4);
}

} // namespace

QString failuresText(const device::CountingLibrary::Counts &failures)
{
    QStringList parts;
    // One index picks both the counts and the name, so kCallNames must keep the order of Counts.
    for (std::size_t i = 0; i < failures.size(); ++i)
        if (!failures[i].empty())
            parts << QString::fromLatin1(device::kCallNames[i].data(),
                                         qsizetype(device::kCallNames[i].size())) +
                         QStringLiteral(": ") + acquisition::codesText(failures[i]);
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
    std::vector<Figure> figures;
    for (const acquisition::HealthFigureRow &row : acquisition::healthFigureTable())
        if (!row.monitor.label.isEmpty())
            figures.push_back({row.monitor.label, row.monitor.text(h), row.monitor.lines});
    // A null tally reads "not counted", which stays distinct from "none", a tally that found
    // nothing.
    figures.push_back(
        {QStringLiteral("Closes at start"),
         calls ? startClosesText(calls->closesWithoutDevice) : QStringLiteral("not counted")});
    figures.push_back({QStringLiteral("Failing calls"),
                       calls ? failuresText(calls->failures) : QStringLiteral("not counted"), 2});
    return figures;
}

QStringList channelFigures(const Bucket &t)
{
    // An empty bucket still holds its infinite start values; five dashes keep the list as long as
    // a filled one.
    if (t.count == 0)
        return {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                QStringLiteral("-")};
    return {millivolts(t.min), millivolts(t.max), millivolts(t.mean()), millivolts(t.rms()),
            millivolts(t.max - t.min)};
}

} // namespace monitor
