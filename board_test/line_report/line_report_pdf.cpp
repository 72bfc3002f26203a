/*
 * Lays out two PDF documents, the report on a line and the history of one board, as flat lists of
 * blocks. Each section function returns its own blocks, and lineBlocks or historyBlocks joins them
 * in printing order. The public functions hand the document writer a callback that builds these
 * blocks once a style is known, because sizes and fonts depend on it. Text is turned into blocks
 * directly, while plots are painted later from chart data that their blocks keep alive.
 */
#include "line_report_pdf.h"

#include "line_charts.h"
#include "line_report_text.h"
#include "line_table.h"
#include "plot_painter.h"
#include "report_document.h"
#include "report_sections.h"
#include "text_blocks.h"

#include <QDateTime>

#include <memory>

namespace line_report {
namespace {

using board_test_report::Block;
using board_test_report::ReportStyle;
using results::LineFigures;

// A plot 170 mm wide is therefore 71.4 mm high.
constexpr double kPlotHeightOverWidth = 0.42;
constexpr double kCapable = 1.0; // a Cpk below it prints in the fault colour

// Takes the new blocks by value and moves them out, so a temporary from a section function is
// added without copying its paint function and what that holds.
void append(std::vector<Block> &to, std::vector<Block> blocks)
{
    to.insert(to.end(), std::make_move_iterator(blocks.begin()),
              std::make_move_iterator(blocks.end()));
}

// keepWithNext ties the heading to the block after it, so a heading needs content behind it: each
// section adds a table or a one-line notice.
Block heading(const QString &text, const ReportStyle &s)
{
    Block b = board_test_report::lineBlock(text, s.heading, s.text, s);
    b.shape.spaceBefore = s.mm(7);
    b.shape.keepWithNext = true;
    return b;
}

// `plot` must point into `charts`. The paint function holds a share of `charts`, which keeps both
// the plot and the curves it points to alive until the block itself is gone. The font is copied
// out first so that the function needs nothing from `s` when it paints.
Block plotBlock(std::shared_ptr<MeasurementCharts> charts, const board_test_plots::Plot *plot,
                const ReportStyle &s)
{
    const QFont font = s.plot;
    return {{s.width * kPlotHeightOverWidth, s.mm(3), false, false},
            [charts, plot, font](QPainter &p, const QRectF &r) {
                p.setFont(font);
                board_test_plots::paintPlot(p, r, *plot, board_test_plots::PlotColors::print());
            }};
}

std::vector<Block> titleBlocks(const results::LineSelection &sel, const QString &database,
                               const ReportStyle &s)
{
    std::vector<Block> b{
        board_test_report::lineBlock(QStringLiteral("Line report"), s.title, s.text, s)};
    // An empty selection field sets no bound, so it prints as "any" instead of leaving a gap, as
    // in "from any, before any".
    auto any = [](const QString &v) { return v.isEmpty() ? QStringLiteral("any") : v; };
    const double key = s.mm(32);
    append(b,
           board_test_report::keyValueBlocks(QStringLiteral("Database"), database, s.body, key, s));
    append(b, board_test_report::keyValueBlocks(QStringLiteral("Plan"), any(sel.plan), s.body, key,
                                                s));
    append(b, board_test_report::keyValueBlocks(
                  QStringLiteral("Runs started"),
                  QStringLiteral("from %1, before %2").arg(any(sel.fromUtc), any(sel.beforeUtc)),
                  s.body, key, s));
    // The time is taken when the blocks are built and goes through runTimeText, as the start times
    // in a board's history do, so both print in the same form.
    append(b, board_test_report::keyValueBlocks(
                  QStringLiteral("Made"),
                  board_test_report::runTimeText(
                      QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)),
                  s.body, key, s));
    return b;
}

std::vector<Block> yieldBlocks(const results::LineYield &y, const ReportStyle &s)
{
    using results::shareText;
    std::vector<QStringList> rows{
        {QStringLiteral("First-pass yield (boards passed on their first attempt)"),
         shareText(y.firstPassUnits, y.units)},
        {QStringLiteral("Final yield (boards passed on their last attempt)"),
         shareText(y.finalPassUnits, y.units)},
        {QStringLiteral("Run yield (runs passed)"), shareText(y.passedRuns, y.runs)}};
    // The shares by attempt are running sums. With 100 boards and 90, 6 and 1 passing on attempts
    // 1, 2 and 3, the rows show 90, 96 and 97 of 100. Index 0 stands for attempt 1.
    int passed = 0;
    for (std::size_t k = 0; k < y.passedByAttempt.size(); ++k) {
        passed += y.passedByAttempt[k];
        rows.push_back(
            {QStringLiteral("Boards passed by attempt %1").arg(k + 1), shareText(passed, y.units)});
    }
    // A plain count, since these runs are part of no share above. Only column 1 is right-aligned,
    // and this figure sits there with the shares.
    rows.push_back(
        {QStringLiteral("Interrupted runs, in no yield"), QString::number(y.interruptedRuns)});
    std::vector<Block> b{heading(QStringLiteral("Yield"), s)};
    append(b, tableBlocks({QStringLiteral("Figure"), QStringLiteral("Share")}, rows, {1}, {}, s));
    return b;
}

std::vector<Block> measurementBlocks(const std::vector<results::MeasurementFigures> &ms,
                                     const ReportStyle &s)
{
    using results::figureText;
    std::vector<QStringList> rows;
    std::vector<bool> marked;
    for (const auto &m : ms) {
        // The star needs both a Cpk and few values; without a Cpk there is nothing to qualify.
        const QString cpk =
            figureText(m.cpk) + (m.cpk && m.fewValues() ? QStringLiteral("*") : QString());
        // A mean needs one value and a standard deviation two. Below that the figure is passed on
        // as absent, so that a zero left in the struct is not printed as a result. The order of
        // the cells must match the header below and the list of right-aligned columns, 3 to 9.
        rows.push_back({m.step, m.name, m.takenOn, QString::number(m.count),
                        figureText(m.count ? std::optional(m.mean) : std::nullopt),
                        figureText(m.count > 1 ? std::optional(m.sd) : std::nullopt),
                        figureText(m.low), figureText(m.high), cpk, QString::number(m.failed)});
        // `marked` gets one entry for each row, in step with `rows`. A Cpk of exactly 1.0 is not
        // marked, nor is a measurement that has no Cpk.
        marked.push_back(m.cpk && *m.cpk < kCapable);
    }
    std::vector<Block> b{heading(QStringLiteral("Measurements"), s)};
    append(b, tableBlocks({QStringLiteral("Step"), QStringLiteral("Measurement"),
                           QStringLiteral("On"), QStringLiteral("N"), QStringLiteral("Mean"),
                           QStringLiteral("SD"), QStringLiteral("Low"), QStringLiteral("High"),
                           QStringLiteral("Cpk"), QStringLiteral("Failed")},
                          rows, {3, 4, 5, 6, 7, 8, 9}, marked, s));
    // Both thresholds in the note come from the constants, so it follows when they change. The
    // formula also explains one-sided limits: with only a high limit, just the first term counts.
    append(b, board_test_report::paragraphBlocks(
                  QStringLiteral("Cpk = min((high - mean) / 3 SD, (mean - low) / 3 SD) over the "
                                 "limits a measurement has. * fewer than %1 values: not yet to "
                                 "be trusted. In red: a Cpk below %2.")
                      .arg(results::kCapabilityMinimum)
                      .arg(kCapable, 0, 'f', 2),
                  s.small, s.faint, s));
    return b;
}

// Rows print in the order given, without sorting here, so the caller must supply them most
// frequent first for the heading and the cumulative column to hold.
std::vector<Block> paretoBlocks(const std::vector<results::ParetoRow> &pareto, const ReportStyle &s)
{
    std::vector<Block> b{heading(QStringLiteral("Failures, most frequent first"), s)};
    if (pareto.empty()) {
        b.push_back(board_test_report::lineBlock(
            QStringLiteral("No failed measurement and no fixture error."), s.body, s.text, s));
        return b;
    }
    // The total needs a pass of its own, because the first row's cumulative share already depends
    // on it.
    int total = 0;
    for (const auto &p : pareto)
        total += p.count;
    std::vector<QStringList> rows;
    int sum = 0;
    for (const auto &p : pareto) {
        sum += p.count;
        // Counts of 6, 3 and 1 give 60.0, 90.0 and 100.0 %. Multiplying by 100.0 first makes the
        // division a floating-point one. A fixture error is named as such in the text, which sets
        // it apart from a failed measurement in the same column.
        rows.push_back({QString::number(p.count),
                        QStringLiteral("%1 %").arg(100.0 * sum / total, 0, 'f', 1), p.step,
                        p.fixtureError ? QStringLiteral("fixture error: ") + p.what : p.what});
    }
    append(b, tableBlocks({QStringLiteral("Runs"), QStringLiteral("Cumulative"),
                           QStringLiteral("Step"), QStringLiteral("Failure")},
                          rows, {0, 1}, {}, s));
    return b;
}

std::vector<Block> retestBlocks(const std::vector<results::RetestRow> &retests,
                                const ReportStyle &s)
{
    std::vector<Block> b{heading(QStringLiteral("Boards tested again"), s)};
    if (retests.empty()) {
        b.push_back(board_test_report::lineBlock(QStringLiteral("No board was tested again."),
                                                 s.body, s.text, s));
        return b;
    }
    std::vector<QStringList> rows;
    // The run count is the length of the verdict list, so the two columns cannot disagree.
    for (const auto &r : retests)
        rows.push_back({r.serial, r.plan, QString::number(r.verdicts.size()),
                        r.verdicts.join(QStringLiteral(", "))});
    append(b, tableBlocks({QStringLiteral("Serial"), QStringLiteral("Plan"), QStringLiteral("Runs"),
                           QStringLiteral("Verdicts in order")},
                          rows, {2}, {}, s));
    return b;
}

// Adds a heading, a line of figures, a histogram and a run chart for each measurement that has
// something to draw. Those with neither values nor buckets are skipped here, though they still
// have their row in the measurement table.
std::vector<Block> chartBlocks(const std::vector<results::MeasurementFigures> &ms,
                               const ReportStyle &s)
{
    std::vector<Block> b;
    for (const auto &m : ms) {
        if (m.values.empty() && m.runBuckets.empty())
            continue;
        // The unique pointer becomes a shared one because both plot blocks below need the same
        // charts. The charts go when the last of these blocks does.
        std::shared_ptr<MeasurementCharts> charts = chartsOf(m);
        Block h = heading(QStringLiteral("%1: %2 on %3").arg(m.step, m.name, m.takenOn), s);
        // `b` is empty only for the first measurement drawn, so the charts as a whole start on a
        // new page and later ones follow on. Testing the list instead of an index keeps this right
        // when the first measurements are skipped.
        h.shape.newPage = b.empty();
        b.push_back(std::move(h));
        b.push_back(board_test_report::lineBlock(
            QStringLiteral("N %1, mean %2, SD %3, Cpk %4%5")
                .arg(m.count)
                .arg(results::figureText(m.mean), results::figureText(m.sd),
                     results::figureText(m.cpk),
                     m.fewValues() ? QStringLiteral(" (fewer than 30 values)") : QString()),
            s.body, s.text, s));
        // The heading is already kept with this line, so heading, figures and histogram form a
        // chain. The run chart is outside it and may fall on the next page.
        b.back().shape.keepWithNext = true;
        b.push_back(plotBlock(charts, &charts->histogramPlot, s));
        b.push_back(plotBlock(charts, &charts->runChart, s));
    }
    return b;
}

// The order of the calls is the order in print. The measurements are used twice, first for the
// table and at the end for the charts, so both follow the same sequence.
std::vector<Block> lineBlocks(const LineFigures &f, const results::LineSelection &sel,
                              const QString &database, const ReportStyle &s)
{
    std::vector<Block> b = titleBlocks(sel, database, s);
    append(b, yieldBlocks(f.yield, s));
    append(b, measurementBlocks(f.measurements, s));
    append(b, paretoBlocks(f.pareto, s));
    append(b, retestBlocks(f.retests, s));
    append(b, chartBlocks(f.measurements, s));
    return b;
}

// Prints a table with one row a run, then every failure again as a paragraph. The table cuts off
// text that is too wide for its column, and the paragraphs give the failures in full.
std::vector<Block> historyBlocks(const std::vector<results::HistoryRun> &runs,
                                 const QString &serial, const ReportStyle &s)
{
    std::vector<Block> b{
        board_test_report::lineBlock(QStringLiteral("Board %1").arg(serial), s.title, s.text, s)};
    if (runs.empty()) {
        b.push_back(board_test_report::lineBlock(QStringLiteral("No run of this board."), s.body,
                                                 s.text, s));
        return b;
    }
    std::vector<QStringList> rows;
    std::vector<bool> marked;
    for (const auto &r : runs) {
        rows.push_back({board_test_report::runTimeText(r.startUtc), r.station, r.operatorName,
                        r.plan, QString::number(r.attempt), r.verdict,
                        r.failures.join(QStringLiteral("; "))});
        // Any verdict other than exactly "passed" prints in the fault colour.
        marked.push_back(r.verdict != QLatin1String("passed"));
    }
    append(b, tableBlocks({QStringLiteral("Started"), QStringLiteral("Station"),
                           QStringLiteral("Operator"), QStringLiteral("Plan"),
                           QStringLiteral("Attempt"), QStringLiteral("Verdict"),
                           QStringLiteral("What failed")},
                          rows, {4}, marked, s));
    // Each paragraph opens with the run's start time, written as in the table's first column, so
    // that it can be matched to its row. Runs without failures add nothing.
    for (const auto &r : runs)
        for (const QString &f : r.failures)
            append(b,
                   board_test_report::paragraphBlocks(
                       QStringLiteral("%1: %2").arg(board_test_report::runTimeText(r.startUtc), f),
                       s.small, s.fault, s));
    return b;
}

} // namespace

// The callback captures the arguments by reference and is valid only during this call, so the
// figures need no copy but the callback must not be stored.
std::optional<QString> writeLineReportPdf(const QString &path, const LineFigures &figures,
                                          const results::LineSelection &selection,
                                          const QString &database)
{
    return board_test_report::writeDocumentPdf(
        path, {QStringLiteral("Line report"), QStringLiteral("ring-etest-cli"),
               QStringLiteral("Line report"),
               [&](const ReportStyle &s) { return lineBlocks(figures, selection, database, s); }});
}

std::optional<QString> writeHistoryPdf(const QString &path,
                                       const std::vector<results::HistoryRun> &runs,
                                       const QString &serial)
{
    // The serial goes into the document's texts as well as the heading that historyBlocks builds.
    // As above, the callback refers to this function's arguments and must run before it returns.
    return board_test_report::writeDocumentPdf(
        path, {QStringLiteral("Board %1").arg(serial), QStringLiteral("ring-etest-cli"),
               QStringLiteral("History of board %1").arg(serial),
               [&](const ReportStyle &s) { return historyBlocks(runs, serial, s); }});
}

} // namespace line_report
