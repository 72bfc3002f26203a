#include "summary_table.h"

#include "result_code_text.h"

namespace cli {
namespace {

constexpr int kLabelWidth = 20;
constexpr std::size_t kGapsShown = 20;

QString row(const QString &label, const QString &value)
{
    return QStringLiteral("  %1 %2\n").arg(label + QLatin1Char(':'), -kLabelWidth).arg(value);
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString settingsText(const RunReport &r)
{
    const acquisition::RunSettings &s = r.options.settings;
    QString text =
        QStringLiteral("preset %1, %2 Hz asked").arg(r.options.preset, number(s.rateHz, 2));
    if (r.start)
        text += QStringLiteral(", %1 Hz real").arg(number(r.start->realRateHz, 3));
    text += QStringLiteral(", %1 channels, %2 scans a read, byte 19 %3, ring option %4")
                .arg(s.channelCount)
                .arg(s.scansPerRead)
                .arg(s.configByte19)
                .arg(s.ringOption);
    if (r.options.rampChannel)
        text += QStringLiteral(", ramp on channel %1").arg(*r.options.rampChannel);
    return text;
}

QString otherFailures(const acquisition::StreamHealth &h)
{
    QStringList parts;
    for (const auto &[code, n] : h.otherCodes)
        parts << QStringLiteral("%1 x %2").arg(n).arg(device::resultCodeText(code));
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

QString delayText(const acquisition::DelayStats &d)
{
    return QStringLiteral("mean %1, sd %2, min %3, max %4")
        .arg(number(d.meanMs, 3), number(d.sdMs(), 3), number(d.minMs, 3), number(d.maxMs, 3));
}

QString gapText(const acquisition::Gap &g)
{
    const bool overrun = g.cause == acquisition::GapCause::Overrun;
    return QStringLiteral("    scans %1..%2 (%3, %4, %5) at %6 s\n")
        .arg(g.firstScan)
        .arg(g.firstScan + g.count - (g.count ? 1 : 0))
        .arg(g.count)
        .arg(overrun ? QStringLiteral("overrun") : QStringLiteral("ramp break"),
             g.exact ? QStringLiteral("exact") : QStringLiteral("estimated"),
             number(g.atSeconds, 3));
}

QString gapsText(const acquisition::StreamHealth &h)
{
    QString text;
    for (std::size_t i = 0; i < h.gaps.size() && i < kGapsShown; ++i)
        text += gapText(h.gaps[i]);
    const std::uint64_t more =
        h.gaps.size() + h.gapsNotListed - std::min(h.gaps.size(), kGapsShown);
    if (more > 0)
        text += QStringLiteral("    and %1 more\n").arg(more);
    return text;
}

QString runRows(const RunReport &r)
{
    const acquisition::StreamHealth &h = r.health;
    const double capacity = double(std::max<std::uint64_t>(h.capacityScans, 1));
    return row(QStringLiteral("Duration"), number(r.seconds, 2) + QStringLiteral(" s")) +
           row(QStringLiteral("Reads"), QString::number(h.reads)) +
           row(QStringLiteral("Scans read"), QString::number(h.scans)) +
           row(QStringLiteral("Time-outs"), QString::number(h.timeouts)) +
           row(QStringLiteral("Overruns"), QString::number(h.overruns)) +
           row(QStringLiteral("Other failed reads"), otherFailures(h)) +
           row(QStringLiteral("Backlog high-water"),
               QStringLiteral("%1 scans (%2 % of %3)")
                   .arg(h.backlogHighWater)
                   .arg(number(100.0 * double(h.backlogHighWater) / capacity, 2))
                   .arg(h.capacityScans)) +
           row(QStringLiteral("Delay ms"), delayText(h.delay)) +
           row(QStringLiteral("Caught-up reads"), QStringLiteral("%1 (%2 after the first two not)")
                                                      .arg(h.caughtUpReads)
                                                      .arg(r.lateReads)) +
           row(QStringLiteral("Ramp"),
               h.rampChannel
                   ? QStringLiteral("%1 breaks, %2 repeats").arg(h.rampBreaks).arg(h.rampRepeats)
                   : QStringLiteral("not checked")) +
           row(QStringLiteral("Scans lost"),
               QStringLiteral("%1%2")
                   .arg(h.scansLost)
                   .arg(h.lostExact ? QString() : QStringLiteral(" (estimated)"))) +
           gapsText(h);
}

QString recordingText(const QString &file, const recorder::RecorderStatus &s)
{
    QString text = QStringLiteral("%1: %2 scans, %3 bytes, %4 reads dropped, %5 gaps")
                       .arg(file)
                       .arg(s.scansWritten)
                       .arg(s.bytesWritten)
                       .arg(s.droppedReads)
                       .arg(s.gaps);
    if (!s.error.empty())
        text += QStringLiteral(", ") + QString::fromStdString(s.error);
    return text;
}

QString codeOf(const std::optional<device::Result> &code)
{
    return code ? device::resultCodeText(*code) : QStringLiteral("not called");
}

} // namespace

QString summaryTable(const RunReport &r)
{
    QString text = QStringLiteral("ring-etest-cli %1\n").arg(r.version);
    text += row(QStringLiteral("Library"), r.libraryFile);
    text += row(QStringLiteral("Settings"), settingsText(r));
    text += row(QStringLiteral("Start"), codeOf(r.startCode));
    if (r.start)
        text += runRows(r) + row(QStringLiteral("End"), codeOf(r.endCode));
    if (r.recording)
        text += row(QStringLiteral("Recording"), recordingText(r.options.recordFile, *r.recording));
    QString verdict =
        QStringLiteral("%1 (exit %2)").arg(verdictName(r.verdict.code)).arg(int(r.verdict.code));
    if (!r.verdict.reasons.isEmpty())
        verdict += QStringLiteral(": ") + r.verdict.reasons.join(QStringLiteral("; "));
    return text + row(QStringLiteral("Verdict"), verdict);
}

} // namespace cli
