/*
 * Writes the same figures as plain text for a terminal. lineReportText joins four blocks, each
 * built by its own helper: yields, measurement table, failures and retests. The last three start
 * with a line break, which sets them apart, so a new block should do the same. Ratios and single
 * figures go through shareText and figureText, which print a dash where there is no value.
 */
#include "line_report_text.h"

#include <QStringList>

#include <algorithm>

namespace results {

QString shareText(int part, int whole)
{
    // share() gives none for 0 of 0, which prints as a dash; otherwise 4 of 6 gives 0.6667, times
    // 100 with one decimal: 66.7.
    const auto s = share(part, whole);
    return QStringLiteral("%1 (%2 of %3)")
        .arg(s ? QStringLiteral("%1 %").arg(*s * 100, 0, 'f', 1) : QStringLiteral("-"))
        .arg(part)
        .arg(whole);
}

QString figureText(const std::optional<double> &v)
{
    // The 'g' format drops trailing zeros and turns to an exponent for very large or small
    // figures: 3.30049 prints as 3.3 and 12346 as 1.235e+04.
    return v ? QString::number(*v, 'g', 4) : QStringLiteral("-");
}

namespace {

QString yieldText(const LineYield &y)
{
    QString t = QStringLiteral("First-pass yield  %1 of the boards\n"
                               "Final yield       %2\n"
                               "Run yield         %3 of the runs\n")
                    .arg(shareText(y.firstPassUnits, y.units), shareText(y.finalPassUnits, y.units),
                         shareText(y.passedRuns, y.runs));
    // Summed over the attempts, so each line tells how many units had passed by then, not how many
    // passed on that attempt alone.
    int passed = 0;
    for (std::size_t k = 0; k < y.passedByAttempt.size(); ++k) {
        passed += y.passedByAttempt[k];
        t +=
            QStringLiteral("Passed by attempt %1: %2\n").arg(k + 1).arg(shareText(passed, y.units));
    }
    if (y.interruptedRuns > 0)
        t += QStringLiteral("Interrupted runs, in no yield: %1\n").arg(y.interruptedRuns);
    return t;
}

QString measurementsText(const std::vector<MeasurementFigures> &ms)
{
    // The text columns as wide as their widest cell.
    int stepWidth = 4, nameWidth = 11;
    // The starting widths 4 and 11 are the lengths of the headings Step and Measurement, so the
    // columns never get narrower than those. The 4 added to the name is the length of " on ",
    // which joins the two parts in the cell below.
    for (const MeasurementFigures &m : ms) {
        stepWidth = std::max(stepWidth, int(m.step.size()));
        nameWidth = std::max(nameWidth, int(m.name.size() + 4 + m.takenOn.size()));
    }
    auto line = [&](const QStringList &cells) {
        // A negative width aligns left, a positive one right. Widths only pad, so a longer cell is
        // printed whole and pushes the rest of its row to the right. Header and rows share this
        // lambda, which needs exactly ten cells in this order.
        return QStringLiteral("%1  %2 %3 %4 %5 %6 %7 %8 %9 %10\n")
            .arg(cells[0], -stepWidth)
            .arg(cells[1], -nameWidth)
            .arg(cells[2], -6)
            .arg(cells[3], 6)
            .arg(cells[4], 11)
            .arg(cells[5], 11)
            .arg(cells[6], 9)
            .arg(cells[7], 9)
            .arg(cells[8], 10)
            .arg(cells[9], 6);
    };
    QString t = QLatin1Char('\n') +
                line({QStringLiteral("Step"), QStringLiteral("Measurement"),
                      QStringLiteral("Units"), QStringLiteral("N"), QStringLiteral("Mean"),
                      QStringLiteral("SD"), QStringLiteral("Low"), QStringLiteral("High"),
                      QStringLiteral("Cpk"), QStringLiteral("Failed")});
    bool marked = false;
    for (const MeasurementFigures &m : ms) {
        // Only a Cpk that is printed gets the star; a measurement with few values but no Cpk shows
        // a plain dash and does not call for the footnote.
        const bool mark = m.fewValues() && m.cpk;
        marked = marked || mark;
        t += line({m.step, QStringLiteral("%1 on %2").arg(m.name, m.takenOn), m.units,
                   QString::number(m.count),
                   figureText(m.count ? std::optional(m.mean) : std::nullopt),
                   figureText(m.count > 1 ? std::optional(m.sd) : std::nullopt), figureText(m.low),
                   figureText(m.high), figureText(m.cpk) + (mark ? QStringLiteral("*") : QString()),
                   QString::number(m.failed)});
    }
    if (marked)
        t += QStringLiteral("* fewer than %1 values: the Cpk is not yet to be trusted\n")
                 .arg(kCapabilityMinimum);
    return t;
}

QString paretoText(const std::vector<ParetoRow> &rows)
{
    if (rows.empty())
        return QStringLiteral("\nNo failed measurement and no fixture error.\n");
    QString t = QStringLiteral("\nFailures, most frequent first (runs):\n");
    // The count goes in first, then the three texts in a single arg call, so a percent sign with a
    // digit inside a name is not taken for a placeholder.
    for (const ParetoRow &p : rows)
        t += QStringLiteral("%1  %2: %3%4\n")
                 .arg(p.count, 6)
                 .arg(p.step, p.fixtureError ? QStringLiteral("fixture error: ") : QString(),
                      p.what);
    return t;
}

QString retestText(const std::vector<RetestRow> &rows)
{
    if (rows.empty())
        return QStringLiteral("\nNo board was tested again.\n");
    QString t = QStringLiteral("\nBoards tested again:\n");
    for (const RetestRow &r : rows)
        t += QStringLiteral("  %1 (%2): %3\n")
                 .arg(r.serial, r.plan, r.verdicts.join(QStringLiteral(", ")));
    return t;
}

} // namespace

QString lineReportText(const LineFigures &f)
{
    return yieldText(f.yield) + measurementsText(f.measurements) + paretoText(f.pareto) +
           retestText(f.retests);
}

QString serialHistoryText(const std::vector<HistoryRun> &runs, const QString &serial)
{
    // The board is named from the serial passed in, as there is no run to take it from.
    if (runs.empty())
        return QStringLiteral("No run of board %1.\n").arg(serial);
    QString t = QStringLiteral("Board %1: %2 runs\n").arg(serial).arg(runs.size());
    for (const HistoryRun &r : runs) {
        t += QStringLiteral("%1  %2, attempt %3 at %4 (%5): %6\n")
                 .arg(r.startUtc, r.plan)
                 .arg(r.attempt)
                 .arg(r.station, r.operatorName, r.verdict);
        for (const QString &f : r.failures)
            t += QStringLiteral("    ") + f + QLatin1Char('\n');
    }
    return t;
}

} // namespace results
