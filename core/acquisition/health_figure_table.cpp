/*
 * Describes in one table how each health figure appears in the monitor, the summary table and the
 * JSON outputs. Small functions turn a StreamHealth into a text or a JSON value, and rows() pairs
 * them with labels and keys. The templates take the field as a template argument, so each instance
 * is a plain function that fits HealthText or HealthJson. An output that a row leaves out has an
 * empty label or key and a null function, so callers must check before they call.
 */
#include "health_figure_table.h"

#include "result_code_text.h"

#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace acquisition {
namespace {

using Count = std::uint64_t StreamHealth::*;

template <Count field> QString countText(const StreamHealth &h)
{
    return QString::number(qulonglong(h.*field));
}

// QJsonValue takes a signed 64-bit integer but no unsigned one, hence the cast; a count above 2^63
// - 1 would come out negative.
template <Count field> QJsonValue countJson(const StreamHealth &h)
{
    return QJsonValue(static_cast<qint64>(h.*field));
}

// 12.3456 gives "12.346 s"; a time that is not known gives a dash, so it can't be taken for zero.
template <std::optional<double> StreamHealth::*field> QString secondsText(const StreamHealth &h)
{
    const std::optional<double> &s = h.*field;
    return s ? QString::number(*s, 'f', 3) + QStringLiteral(" s") : QStringLiteral("-");
}

// A missing value becomes JSON null, so the key stays in the object and a reader can tell unknown
// from 0.
template <std::optional<double> StreamHealth::*field> QJsonValue optionalJson(const StreamHealth &h)
{
    const std::optional<double> &v = h.*field;
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Takes a fraction, not a percentage: 0.256 gives "25.6 %".
QString percent(double fraction)
{
    return number(fraction * 100.0, 1) + QStringLiteral(" %");
}

// A capacity of zero gives 0 instead of a division by zero, which would put NaN or infinity into
// the texts and the JSON.
double highWaterFraction(const StreamHealth &h)
{
    return h.capacityScans ? double(h.backlogHighWater) / double(h.capacityScans) : 0.0;
}

// The monitor's texts.

QString otherCodes(const StreamHealth &h)
{
    // Only adapts codesText, which takes the map alone, to the signature the table needs.
    return codesText(h.otherCodes);
}

QString ringFill(const StreamHealth &h)
{
    // All three values go into one arg() call, which fills the places in a single pass, so the
    // percent signs inside the values are not searched for place markers.
    return QStringLiteral("%1 (%2 scans), high-water %3")
        .arg(percent(h.backlogFraction()), countText<&StreamHealth::backlogScans>(h),
             percent(highWaterFraction(h)));
}

QString readRate(const StreamHealth &h)
{
    return h.readRatePpm ? number(*h.readRatePpm, 0) + QStringLiteral(" ppm") : QStringLiteral("-");
}

QString delay(const StreamHealth &h)
{
    const DelayStats &d = h.delay;
    // With no delay measured there is nothing to average, so a dash stands in for the statistics.
    if (d.count == 0)
        return QStringLiteral("-");
    return QStringLiteral("last %1 ms, mean %2, sd %3, min %4, max %5")
        .arg(d.lastMs, 0, 'f', 1)
        .arg(d.meanMs, 0, 'f', 1)
        .arg(d.sdMs(), 0, 'f', 1)
        .arg(d.minMs, 0, 'f', 1)
        .arg(d.maxMs, 0, 'f', 1);
}

QString lossCount(const StreamHealth &h)
{
    return h.lostExact ? QStringLiteral("exact") : QStringLiteral("estimated");
}

QString rampChannel(const StreamHealth &h)
{
    // The channel number is shown as stored, with no shift to counting from 1.
    return h.rampChannel ? QStringLiteral("Ch %1").arg(*h.rampChannel) : QStringLiteral("none");
}

// The twin's summary table.

QString otherFailedReads(const StreamHealth &h)
{
    QStringList parts;
    // The count comes first here, while codesText puts the code first. The code's text is filled
    // in last, so a percent sign in it can't be mistaken for a place marker.
    for (const auto &[code, n] : h.otherCodes)
        parts << QStringLiteral("%1 x %2").arg(n).arg(device::resultCodeText(code));
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

QString backlogHighWater(const StreamHealth &h)
{
    // Raised to at least 1 for the division only; the text still shows the real capacity. 3000 of
    // 4000 scans reads "3000 scans (75.00 % of 4000)".
    const double capacity = double(std::max<std::uint64_t>(h.capacityScans, 1));
    return QStringLiteral("%1 scans (%2 % of %3)")
        .arg(h.backlogHighWater)
        .arg(number(100.0 * double(h.backlogHighWater) / capacity, 2))
        .arg(h.capacityScans);
}

// Gives three decimals where the monitor's delay() gives one, and leaves out the last delay.
QString delayMs(const StreamHealth &h)
{
    const DelayStats &d = h.delay;
    return QStringLiteral("mean %1, sd %2, min %3, max %4")
        .arg(number(d.meanMs, 3), number(d.sdMs(), 3), number(d.minMs, 3), number(d.maxMs, 3));
}

// The second number is readsOffPace, the same count that the JSON counters write as "lateReads".
QString caughtUpReads(const StreamHealth &h)
{
    return QStringLiteral("%1 (%2 after the first two not)")
        .arg(h.caughtUpReads)
        .arg(h.readsOffPace);
}

// Without a ramp channel the counts mean nothing, and "0 breaks" would read as a ramp that was
// followed and found whole.
QString rampCheck(const StreamHealth &h)
{
    return h.rampChannel
               ? QStringLiteral("%1 breaks, %2 repeats").arg(h.rampBreaks).arg(h.rampRepeats)
               : QStringLiteral("not checked");
}

QString scansLost(const StreamHealth &h)
{
    // An exact count stands alone; an estimate of 12 reads "12 (estimated)".
    return QStringLiteral("%1%2")
        .arg(h.scansLost)
        .arg(h.lostExact ? QString() : QStringLiteral(" (estimated)"));
}

// The twin's JSON.

QJsonValue otherCodesJson(const StreamHealth &h)
{
    // JSON keys are strings, so code 7 seen 3 times becomes "7": 3. With no such codes the object
    // is empty, not null.
    QJsonObject other;
    for (const auto &[code, n] : h.otherCodes)
        other.insert(QString::number(code), QJsonValue(static_cast<qint64>(n)));
    return other;
}

QJsonValue backlogFractionJson(const StreamHealth &h)
{
    // Written as a fraction, unlike ringFill(), which shows the same value as a percentage.
    return h.backlogFraction();
}

QJsonValue backlogJson(const StreamHealth &h)
{
    // A capacity of 4000 and a high-water mark of 3000 give a highWaterFraction of 0.75.
    return QJsonObject{{"capacityScans", countJson<&StreamHealth::capacityScans>(h)},
                       {"highWaterScans", countJson<&StreamHealth::backlogHighWater>(h)},
                       {"highWaterFraction", highWaterFraction(h)}};
}

QJsonValue delayJson(const StreamHealth &h)
{
    const DelayStats &d = h.delay;
    // The count is included because the other values carry no mark of their own when no delay was
    // measured; 0 there tells a reader to ignore them.
    return QJsonObject{{"count", static_cast<qint64>(d.count)},
                       {"lastMs", d.lastMs},
                       {"meanMs", d.meanMs},
                       {"sdMs", d.sdMs()},
                       {"minMs", d.minMs},
                       {"maxMs", d.maxMs}};
}

QJsonValue lostExactJson(const StreamHealth &h)
{
    return h.lostExact;
}

// Rows must follow the order of HealthFigure, one for each enumerator, and inside a row the
// designated initialisers must follow the member order of HealthFigureRow or the code does not
// compile.
std::vector<HealthFigureRow> rows()
{
    using H = StreamHealth;
    using F = HealthFigure;
    // Labels and keys are set separately for each output, so a label can change without touching
    // the JSON that programs read. One figure may bear different names: RingFill's key is
    // "backlogScans". Ramp breaks and repeats share one line in the summary table through
    // RampCheck, but have rows of their own for the monitor and the counters. The 2 after a
    // function reserves two lines for a value that can grow long.
    return {
        {.figure = F::Reads,
         .monitor = {"Reads", countText<&H::reads>},
         .table = {"Reads", countText<&H::reads>},
         .healthLine = {"reads", countJson<&H::reads>},
         .counters = {"reads", countJson<&H::reads>}},
        {.figure = F::Scans,
         .monitor = {"Scans", countText<&H::scans>},
         .table = {"Scans read", countText<&H::scans>},
         .healthLine = {"scans", countJson<&H::scans>},
         .counters = {"scans", countJson<&H::scans>}},
        {.figure = F::Timeouts,
         .monitor = {"Time-outs", countText<&H::timeouts>},
         .table = {"Time-outs", countText<&H::timeouts>},
         .healthLine = {"timeouts", countJson<&H::timeouts>},
         .counters = {"timeouts", countJson<&H::timeouts>}},
        {.figure = F::Overruns,
         .monitor = {"Overruns", countText<&H::overruns>},
         .table = {"Overruns", countText<&H::overruns>},
         .healthLine = {"overruns", countJson<&H::overruns>},
         .counters = {"overruns", countJson<&H::overruns>}},
        {.figure = F::OtherCodes,
         .monitor = {"Other codes", otherCodes, 2},
         .table = {"Other failed reads", otherFailedReads},
         .counters = {"otherFailedReads", otherCodesJson}},
        {.figure = F::EmptyReads,
         .monitor = {"Empty reads", countText<&H::emptyReads>},
         .counters = {"emptyReads", countJson<&H::emptyReads>}},
        {.figure = F::OversizedReads,
         .monitor = {"Oversized reads", countText<&H::oversizedReads>},
         .counters = {"oversizedReads", countJson<&H::oversizedReads>}},
        {.figure = F::NonFiniteSamples,
         .monitor = {"Non-finite samples", countText<&H::nonFiniteSamples>},
         .counters = {"nonFiniteSamples", countJson<&H::nonFiniteSamples>}},
        {.figure = F::OutOfRangeSamples,
         .monitor = {"Out-of-range samples", countText<&H::outOfRangeSamples>},
         .counters = {"outOfRangeSamples", countJson<&H::outOfRangeSamples>}},
        {.figure = F::FirstRead, .monitor = {"First read", secondsText<&H::firstReadSeconds>}},
        {.figure = F::LastRead, .monitor = {"Last read", secondsText<&H::lastReadSeconds>}},
        {.figure = F::RingFill,
         .monitor = {"Ring fill", ringFill},
         .healthLine = {"backlogScans", countJson<&H::backlogScans>}},
        {.figure = F::BacklogFraction, .healthLine = {"backlogFraction", backlogFractionJson}},
        {.figure = F::BacklogHighWater,
         .table = {"Backlog high-water", backlogHighWater},
         .healthLine = {"backlogHighWater", countJson<&H::backlogHighWater>},
         .summary = {"backlog", backlogJson}},
        {.figure = F::TimeUntilFull,
         .monitor = {"Time until full", secondsText<&H::secondsUntilFull>},
         .healthLine = {"secondsUntilFull", optionalJson<&H::secondsUntilFull>}},
        {.figure = F::ReadRate,
         .monitor = {"Read rate", readRate},
         .healthLine = {"readRatePpm", optionalJson<&H::readRatePpm>}},
        {.figure = F::Delay,
         .monitor = {"Delay", delay, 2},
         .table = {"Delay ms", delayMs},
         .healthLine = {"delay", delayJson},
         .summary = {"delay", delayJson}},
        {.figure = F::CaughtUpReads,
         .monitor = {"Caught-up reads", countText<&H::caughtUpReads>},
         .table = {"Caught-up reads", caughtUpReads},
         .healthLine = {"caughtUpReads", countJson<&H::caughtUpReads>},
         .counters = {"caughtUpReads", countJson<&H::caughtUpReads>}},
        {.figure = F::ReadsOffPace, .counters = {"lateReads", countJson<&H::readsOffPace>}},
        {.figure = F::RampCheck, .table = {"Ramp", rampCheck}},
        {.figure = F::ScansLost,
         .monitor = {"Scans lost", countText<&H::scansLost>},
         .table = {"Scans lost", scansLost},
         .healthLine = {"scansLost", countJson<&H::scansLost>},
         .summary = {"scansLost", countJson<&H::scansLost>}},
        {.figure = F::LossCount,
         .monitor = {"Loss count", lossCount},
         .summary = {"lostExact", lostExactJson}},
        {.figure = F::GapsNotListed,
         .monitor = {"Gaps not listed", countText<&H::gapsNotListed>},
         .summary = {"gapsNotListed", countJson<&H::gapsNotListed>}},
        {.figure = F::RampChannel, .monitor = {"Ramp channel", rampChannel}},
        {.figure = F::RampBreaks,
         .monitor = {"Ramp breaks", countText<&H::rampBreaks>},
         .counters = {"rampBreaks", countJson<&H::rampBreaks>}},
        {.figure = F::RampRepeats,
         .monitor = {"Ramp repeats", countText<&H::rampRepeats>},
         .counters = {"rampRepeats", countJson<&H::rampRepeats>}},
        {.figure = F::RampUnreadable,
         .monitor = {"Ramp unreadable", countText<&H::rampUnreadable>},
         .counters = {"rampUnreadable", countJson<&H::rampUnreadable>}},
    };
}

} // namespace

const std::vector<HealthFigureRow> &healthFigureTable()
{
    // Built at the first call and only once, even if several threads make that call together; the
    // reference stays valid until the program's static objects are destroyed.
    static const std::vector<HealthFigureRow> table = rows();
    return table;
}

QString codesText(const std::map<device::Result, std::uint64_t> &codes)
{
    QStringList parts;
    // The map is sorted, so codes come in ascending order: code 7 three times and code 9 once give
    // "7 x 3, 9 x 1".
    for (const auto &[code, n] : codes)
        parts << QStringLiteral("%1 x %2").arg(code).arg(qulonglong(n));
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

} // namespace acquisition
