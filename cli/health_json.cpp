/*
 * Builds the JSON that reports a stream's health and a run's outcome. healthObject and
 * summaryObject combine fixed entries with figures taken from healthFigureTable, whose rows say
 * under which key a figure appears in which object; jsonLine then turns an object into bytes. An
 * absent optional value is written as null so that its key stays, while the recording's entry is
 * there only if the run has one.
 */
#include "health_json.h"

#include "health_figure_table.h"
#include "result_code_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace cli {
namespace {

// QJsonValue has no constructor for unsigned 64-bit numbers, so the count goes in as a signed one;
// this holds up to 2^63 - 1.
QJsonValue count(std::uint64_t n)
{
    return QJsonValue(static_cast<qint64>(n));
}

template <class T> QJsonValue optional(const std::optional<T> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonObject gapObject(const acquisition::Gap &g)
{
    const bool overrun = g.cause == acquisition::GapCause::Overrun;
    // lastScan is inclusive: a gap of 5 from scan 100 ends at 104. For a count of 0 nothing is
    // subtracted, so lastScan equals firstScan instead of falling one below it, which would wrap
    // round at scan 0.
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

// The entries of every figure that `object` of a row names.
void insertFigures(QJsonObject &json,
                   acquisition::FigureEntry acquisition::HealthFigureRow::*object,
                   const acquisition::StreamHealth &h)
{
    // `object` is a pointer to member that picks one column of the table: the health line, the
    // counters or the summary. A new figure therefore needs a row there and no change here.
    for (const acquisition::HealthFigureRow &row : acquisition::healthFigureTable()) {
        const acquisition::FigureEntry &entry = row.*object;
        // An empty key means that this object does not show the figure.
        if (!entry.key.isEmpty())
            json.insert(entry.key, entry.value(h));
    }
}

QJsonObject verdictObject(const Verdict &v)
{
    return {{"exitCode", int(v.code)},
            {"result", verdictName(v.code)},
            {"reasons", QJsonArray::fromStringList(v.reasons)}};
}

// The code goes out both as a number and as text; null means the report holds no code for that
// call.
QJsonValue codeValue(const std::optional<device::Result> &code)
{
    if (!code)
        return QJsonValue::Null;
    return QJsonObject{{"code", count(*code)}, {"text", device::resultCodeText(*code)}};
}

} // namespace

QJsonObject healthObject(const acquisition::StreamHealth &h, double seconds)
{
    QJsonObject health{{"type", "health"}, {"seconds", seconds}};
    insertFigures(health, &acquisition::HealthFigureRow::healthLine, h);
    return health;
}

namespace {

QJsonObject recordingObject(const QString &file, const recorder::RecorderStatus &s)
{
    // An empty error text becomes null, so a reader can test for failure without comparing
    // strings.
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
    QJsonObject counters;
    insertFigures(counters, &acquisition::HealthFigureRow::counters, r.health);
    // The order of these entries does not show in the output, as QJsonObject keeps its keys
    // sorted. A default QJsonValue() is null.
    QJsonObject summary{
        {"type", "summary"},
        {"version", r.version},
        {"library", r.libraryFile},
        {"deviceMask", r.deviceMask ? QJsonValue(qint64(*r.deviceMask)) : QJsonValue()},
        {"settings", settingsObject(r.options)},
        {"start", codeValue(r.startCode)},
        {"realRateHz", r.start ? QJsonValue(r.start->realRateHz) : QJsonValue()},
        {"seconds", r.seconds},
        {"counters", counters},
        {"gaps", gaps},
        {"end", codeValue(r.endCode)},
        {"verdict", verdictObject(r.verdict)}};
    // Inserted after the fixed entries, so a table key equal to one above would replace it.
    insertFigures(summary, &acquisition::HealthFigureRow::summary, r.health);
    if (r.recording)
        summary.insert("recording", recordingObject(r.options.recordFile, *r.recording));
    return summary;
}

QByteArray jsonLine(const QJsonObject &object)
{
    // Compact output has no line breaks of its own, and those inside strings are escaped, so a
    // reader can split the stream at each newline.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace cli
