#include "health_json.h"

#include "result_code_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace cli {
namespace {

QJsonValue count(std::uint64_t n)
{
    return QJsonValue(static_cast<qint64>(n));
}

template <class T> QJsonValue optional(const std::optional<T> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonObject delayObject(const acquisition::DelayStats &d)
{
    return {{"count", count(d.count)}, {"lastMs", d.lastMs}, {"meanMs", d.meanMs},
            {"sdMs", d.sdMs()},        {"minMs", d.minMs},   {"maxMs", d.maxMs}};
}

QJsonObject gapObject(const acquisition::Gap &g)
{
    const bool overrun = g.cause == acquisition::GapCause::Overrun;
    return {{"firstScan", count(g.firstScan)},
            {"lastScan", count(g.firstScan + g.count - (g.count ? 1 : 0))},
            {"count", count(g.count)},
            {"atSeconds", g.atSeconds},
            {"cause", overrun ? "overrun" : "ramp break"},
            {"exact", g.exact}};
}

QJsonObject settingsObject(const Options &o)
{
    const acquisition::RunSettings &s = o.settings;
    return {{"preset", o.preset},
            {"rateHz", s.rateHz},
            {"scansPerRead", s.scansPerRead},
            {"channelCount", s.channelCount},
            {"configByte19", s.configByte19},
            {"ringOption", s.ringOption},
            {"rampChannel", optional(o.rampChannel)}};
}

QJsonObject countersObject(const RunReport &r)
{
    const acquisition::StreamHealth &h = r.health;
    QJsonObject other;
    for (const auto &[code, n] : h.otherCodes)
        other.insert(QString::number(code), count(n));
    return {{"reads", count(h.reads)},
            {"scans", count(h.scans)},
            {"timeouts", count(h.timeouts)},
            {"overruns", count(h.overruns)},
            {"otherFailedReads", other},
            {"emptyReads", count(h.emptyReads)},
            {"oversizedReads", count(h.oversizedReads)},
            {"nonFiniteSamples", count(h.nonFiniteSamples)},
            {"outOfRangeSamples", count(h.outOfRangeSamples)},
            {"caughtUpReads", count(h.caughtUpReads)},
            {"lateReads", count(r.lateReads)},
            {"rampBreaks", count(h.rampBreaks)},
            {"rampRepeats", count(h.rampRepeats)},
            {"rampUnreadable", count(h.rampUnreadable)}};
}

QJsonObject verdictObject(const Verdict &v)
{
    return {{"exitCode", int(v.code)},
            {"result", verdictName(v.code)},
            {"reasons", QJsonArray::fromStringList(v.reasons)}};
}

QJsonValue codeValue(const std::optional<device::Result> &code)
{
    if (!code)
        return QJsonValue::Null;
    return QJsonObject{{"code", count(*code)}, {"text", device::resultCodeText(*code)}};
}

} // namespace

QJsonObject healthObject(const acquisition::StreamHealth &h, double seconds)
{
    return {{"type", "health"},
            {"seconds", seconds},
            {"reads", count(h.reads)},
            {"scans", count(h.scans)},
            {"timeouts", count(h.timeouts)},
            {"overruns", count(h.overruns)},
            {"backlogScans", count(h.backlogScans)},
            {"backlogFraction", h.backlogFraction()},
            {"backlogHighWater", count(h.backlogHighWater)},
            {"secondsUntilFull", optional(h.secondsUntilFull)},
            {"readRatePpm", optional(h.readRatePpm)},
            {"scansLost", count(h.scansLost)},
            {"caughtUpReads", count(h.caughtUpReads)},
            {"delay", delayObject(h.delay)}};
}

namespace {

QJsonObject recordingObject(const QString &file, const recorder::RecorderStatus &s)
{
    return {{"file", file},
            {"scans", count(s.scansWritten)},
            {"bytes", count(s.bytesWritten)},
            {"droppedReads", count(s.droppedReads)},
            {"gaps", count(s.gaps)},
            {"error", s.error.empty() ? QJsonValue() : QString::fromStdString(s.error)}};
}

} // namespace

QJsonObject summaryObject(const RunReport &r)
{
    QJsonArray gaps;
    for (const acquisition::Gap &g : r.health.gaps)
        gaps.append(gapObject(g));
    const std::uint64_t capacity = r.health.capacityScans;
    const QJsonObject backlog{
        {"capacityScans", count(capacity)},
        {"highWaterScans", count(r.health.backlogHighWater)},
        {"highWaterFraction",
         capacity ? double(r.health.backlogHighWater) / double(capacity) : 0.0}};
    QJsonObject summary{
        {"type", "summary"},
        {"version", r.version},
        {"library", r.libraryFile},
        {"deviceMask", r.deviceMask ? QJsonValue(qint64(*r.deviceMask)) : QJsonValue()},
        {"settings", settingsObject(r.options)},
        {"start", codeValue(r.startCode)},
        {"realRateHz", r.start ? QJsonValue(r.start->realRateHz) : QJsonValue()},
        {"seconds", r.seconds},
        {"counters", countersObject(r)},
        {"backlog", backlog},
        {"scansLost", count(r.health.scansLost)},
        {"lostExact", r.health.lostExact},
        {"gaps", gaps},
        {"gapsNotListed", count(r.health.gapsNotListed)},
        {"delay", delayObject(r.health.delay)},
        {"end", codeValue(r.endCode)},
        {"verdict", verdictObject(r.verdict)}};
    if (r.recording)
        summary.insert("recording", recordingObject(r.options.recordFile, *r.recording));
    return summary;
}

QByteArray jsonLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace cli
