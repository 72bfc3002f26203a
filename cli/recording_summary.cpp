/*
 * Renders an open recording as a text table or as one line of JSON, and runs the command that
 * opens a file and writes that text. Both forms draw on the same figures: per-channel statistics
 * over the whole span, computed once in recordingSummaryText, and a gap tally that each form makes
 * for itself. An empty string is the failure signal between the two public functions:
 * describeRecording turns it into an error line and the ReportFailed status.
 */
#include "recording_summary.h"

#include "exit_codes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <array>

namespace cli {
namespace {

using recorder::layout::GapCause;

// The words come from the recording layout's constants, so the summary names a cause as the layout
// does. The last return serves a value outside the three cases, which a cast from a number can
// produce.
const char *causeName(GapCause cause)
{
    switch (cause) {
    case GapCause::Overrun:
        return recorder::layout::kOverrunName;
    case GapCause::RampBreak:
        return recorder::layout::kRampBreakName;
    case GapCause::RecordingDrop:
        return recorder::layout::kRecordingDropName;
    }
    return "?";
}

// byCause is indexed by the numeric value of GapCause and has room for 0 to 2. A further cause
// needs a longer array before it can be counted by name.
struct GapTally {
    std::uint64_t rows = 0, scans = 0;
    std::array<std::uint64_t, 3> byCause{};
};

GapTally tally(const std::vector<recorder::ViewGap> &gaps)
{
    GapTally t;
    for (const recorder::ViewGap &g : gaps) {
        ++t.rows;
        t.scans += g.count;
        // A cause beyond the array still counts in rows and scans but in no bucket, and the check
        // keeps the index within bounds.
        if (std::size_t(g.cause) < t.byCause.size())
            ++t.byCause[std::size_t(g.cause)];
    }
    return t;
}

// Empty when the recording holds no start time; both forms then leave the start out. The time is
// written at the recording's own UTC offset and not the reader's: an offset of 7200 seconds ends
// the text in +02:00.
QString startText(const recorder::RecordingView &view)
{
    if (!view.startUnixMs())
        return {};
    return QDateTime::fromMSecsSinceEpoch(*view.startUnixMs(), Qt::OffsetFromUTC,
                                          view.startUtcOffsetSeconds())
        .toString(Qt::ISODateWithMs);
}

double durationSeconds(const recorder::RecordingView &view)
{
    // Divides the length of the stream, not the number of recorded scans, so scans missing from
    // the file still count as time: 50000 scans at 10000 Hz are 5 s.
    return double(view.length()) / view.clockRateHz();
}

QString jsonText(recorder::RecordingView &view,
                 const std::vector<recorder::ChannelStatistics> &stats)
{
    const GapTally gaps = tally(view.gaps());
    QJsonObject causes;
    // Causes with a count of zero are written too, so a program reading the JSON finds the same
    // keys for each recording. The table leaves them out.
    for (std::size_t c = 0; c < gaps.byCause.size(); ++c)
        causes.insert(QLatin1String(causeName(GapCause(c))), qint64(gaps.byCause[c]));
    QJsonArray channels;
    for (std::size_t c = 0; c < stats.size(); ++c) {
        const recorder::ChannelStatistics &s = stats[c];
        QJsonObject o{{QStringLiteral("channel"), int(c)},
                      {QStringLiteral("scans"), qint64(s.count)}};
        // A channel without scans has no minimum or mean to give. Its keys are left out, since a
        // zero would read like a measured value.
        if (s.count > 0) {
            o.insert(QStringLiteral("min"), s.min);
            o.insert(QStringLiteral("max"), s.max);
            o.insert(QStringLiteral("mean"), s.mean);
            o.insert(QStringLiteral("rms"), s.rms);
        }
        channels.append(o);
    }
    // QJsonValue takes signed 64-bit integers, hence the casts on the unsigned counts of the
    // tally.
    QJsonObject root{{QStringLiteral("file"), QString::fromStdString(view.path())},
                     {QStringLiteral("layout_version"), view.layoutVersion()},
                     {QStringLiteral("duration_s"), durationSeconds(view)},
                     {QStringLiteral("channels"), view.channels()},
                     {QStringLiteral("clock_rate_hz"), view.clockRateHz()},
                     {QStringLiteral("first_scan"), qint64(view.firstScan())},
                     {QStringLiteral("stream_scans"), qint64(view.length())},
                     {QStringLiteral("recorded_scans"), qint64(view.recordedScans())},
                     {QStringLiteral("gaps"), qint64(gaps.rows)},
                     {QStringLiteral("gap_scans"), qint64(gaps.scans)},
                     {QStringLiteral("gaps_by_cause"), causes},
                     {QStringLiteral("per_channel"), channels}};
    if (const QString start = startText(view); !start.isEmpty())
        root.insert(QStringLiteral("start"), start);
    // The compact form has no line breaks of its own, so the newline added here is the only one
    // and ends the object's line.
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)) +
           QLatin1Char('\n');
}

QString tableText(recorder::RecordingView &view,
                  const std::vector<recorder::ChannelStatistics> &stats)
{
    const GapTally gaps = tally(view.gaps());
    QStringList causes;
    for (std::size_t c = 0; c < gaps.byCause.size(); ++c)
        if (gaps.byCause[c] > 0)
            causes << QStringLiteral("%1 %2")
                          .arg(QLatin1String(causeName(GapCause(c))))
                          .arg(gaps.byCause[c]);
    const QString start = startText(view);
    QString text;
    text += QStringLiteral("Recording    %1 (layout %2)\n")
                .arg(QString::fromStdString(view.path()))
                .arg(view.layoutVersion());
    if (!start.isEmpty())
        text += QStringLiteral("Start        %1\n").arg(start);
    text += QStringLiteral("Duration     %1 s\n").arg(durationSeconds(view), 0, 'f', 3);
    text += QStringLiteral("Channels     %1\n").arg(view.channels());
    text += QStringLiteral("Clock rate   %1 Hz\n").arg(view.clockRateHz(), 0, 'g', 10);
    text += QStringLiteral("Scans        %1 recorded of %2 in the stream\n")
                .arg(view.recordedScans())
                .arg(view.length());
    // The bracket with the causes appears only when at least one cause was counted; without gaps
    // the line reads "0, 0 scans".
    text += QStringLiteral("Gaps         %1, %2 scans%3\n")
                .arg(gaps.rows)
                .arg(gaps.scans)
                .arg(causes.isEmpty() ? QString()
                                      : QStringLiteral(" (") + causes.join(QStringLiteral(", ")) +
                                            QLatin1Char(')'));
    text += QStringLiteral("channel          min          max         mean          RMS\n");
    for (std::size_t c = 0; c < stats.size(); ++c) {
        const recorder::ChannelStatistics &s = stats[c];
        if (s.count == 0) {
            text += QStringLiteral("ch%1  no scans\n").arg(c);
            continue;
        }
        // The widths are minimums: a value longer than 12 characters is not cut but pushes the
        // rest of its row to the right.
        text += QStringLiteral("ch%1 %2 %3 %4 %5\n")
                    .arg(QString::number(c).leftJustified(4))
                    .arg(s.min, 12, 'f', 6)
                    .arg(s.max, 12, 'f', 6)
                    .arg(s.mean, 12, 'f', 6)
                    .arg(s.rms, 12, 'f', 6);
    }
    return text;
}

} // namespace

QString recordingSummaryText(recorder::RecordingView &view, bool json)
{
    const auto stats = view.spanStatistics(view.firstScan(), view.endScan());
    // One entry per channel is needed, as both forms number the channels by position in stats.
    // Another count is answered with the empty text that callers take as failure.
    if (stats.size() != std::size_t(view.channels()))
        return {};
    return json ? jsonText(view, stats) : tableText(view, stats);
}

// A failed open and a failed summary both leave the text empty and so share one error path, worded
// by view.error(). Nothing goes to stdout in that case.
int describeRecording(const QString &recording, bool json, Environment &env)
{
    recorder::RecordingView view;
    QString text;
    if (view.open(recording.toStdString()))
        text = recordingSummaryText(view, json);
    if (text.isEmpty()) {
        env.err.write(QStringLiteral("ring-etest-cli: %1\n")
                          .arg(QString::fromStdString(view.error()))
                          .toUtf8());
        return int(ExitCode::ReportFailed);
    }
    // A failed write to stdout gives the same status as a recording that cannot be read.
    return int(env.out.write(text.toUtf8()) ? ExitCode::Passed : ExitCode::ReportFailed);
}

} // namespace cli
