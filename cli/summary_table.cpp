/*
 * Builds the text summary of a run from its RunReport alone. The optional fields decide what is
 * shown: the figures, gaps and end code need a start, and the recording row needs a recorder
 * status. The settings, start code and verdict are always there, so a run that never started still
 * gives a full account of why.
 */
#include "summary_table.h"

#include "health_figure_table.h"
#include "result_code_text.h"

namespace cli {
namespace {

constexpr int kLabelWidth = 20;
// Most gaps printed one by one; gapsText sums up the rest in a single line.
constexpr std::size_t kGapsShown = 20;

QString row(const QString &label, const QString &value)
{
    // A negative field width pads on the right. Label and colon fill 20 characters, so with the
    // indent and the space each value starts after 23; a longer label is not cut but shifts its
    // value.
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
    // The real rate is known only once the ring has started; before that the line shows just the
    // rate asked for.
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

QString gapText(const acquisition::Gap &g)
{
    const bool overrun = g.cause == acquisition::GapCause::Overrun;
    // The last scan is inclusive: first scan 100 with a count of 5 gives 100..104. A count of 0
    // subtracts nothing and gives 100..100, which also keeps a gap at scan 0 from wrapping below
    // zero.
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
    // Counts the gaps held but not printed together with those the health only counted: 25 held
    // and 10 not listed give 25 + 10 - 20 = 15 more. With 5 held and none unlisted the result is 0
    // and the line is left out.
    const std::uint64_t more =
        h.gaps.size() + h.gapsNotListed - std::min(h.gaps.size(), kGapsShown);
    if (more > 0)
        text += QStringLiteral("    and %1 more\n").arg(more);
    return text;
}

QString runRows(const RunReport &r)
{
    QString text = row(QStringLiteral("Duration"), number(r.seconds, 2) + QStringLiteral(" s"));
    // Labels and texts come from the shared figure table, so a figure added there shows up here by
    // itself. An empty label keeps a figure out of this summary.
    for (const acquisition::HealthFigureRow &figure : acquisition::healthFigureTable())
        if (!figure.table.label.isEmpty())
            text += row(figure.table.label, figure.table.text(r.health));
    return text + gapsText(r.health);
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

// An empty code means that the call was not made, which is kept apart from a call that returned
// one.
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
