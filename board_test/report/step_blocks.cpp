/*
 * Lays out one step of a board test as blocks: heading and outcome, fixture error, measurement
 * table, pin diagnoses, then plots. stepBlocks() joins these parts in that order and afterwards
 * sets which blocks stay together, overriding what the parts chose for themselves. The plot
 * painters run later than this code and still read the step's curves, so the step must live until
 * the pages are painted.
 */
#include "measurement_table.h"
#include "measurement_text.h"
#include "plot_painter.h"
#include "report_sections.h"
#include "text_blocks.h"

namespace board_test_report {
namespace {

using board_test::Outcome;
using board_test::StepResult;

constexpr double kPlotHeightOverWidth = 0.5; // height over width

// Takes its blocks by value and moves them on, so a caller that is done with a vector passes it
// with std::move to avoid copying every painter.
void append(std::vector<Block> &to, std::vector<Block> blocks)
{
    to.insert(to.end(), std::make_move_iterator(blocks.begin()),
              std::make_move_iterator(blocks.end()));
}

std::vector<Block> headingBlocks(const StepResult &step, int index, int count, const ReportStyle &s)
{
    // The index counts from 0 and is shown from 1: index 0 of 5 reads "Step 1 of 5". The name is
    // filled in last, because a "%1" inside it would be taken for a place to fill by a later
    // arg().
    Block heading =
        lineBlock(QStringLiteral("Step %1 of %2: %3").arg(index + 1).arg(count).arg(step.name),
                  s.heading, s.text, s);
    heading.shape.spaceBefore = s.mm(8);
    heading.shape.keepWithNext = true;
    const bool bad = step.outcome == Outcome::Failed || step.outcome == Outcome::Error;
    QString line = QStringLiteral("%1, %2").arg(board_test::kindName(step.kind),
                                                board_test::outcomeName(step.outcome));
    // A step that did not run has no duration to show.
    if (step.outcome != Outcome::NotRun)
        line += QStringLiteral(", %1 s").arg(step.seconds, 0, 'f', 1);
    Block outcome = lineBlock(line, bad ? s.bold : s.body, bad ? s.fault : s.text, s);
    outcome.shape.keepWithNext = true;
    std::vector<Block> blocks{std::move(heading), std::move(outcome)};
    if (!step.fixtureError.isEmpty())
        append(blocks, paragraphBlocks(QStringLiteral("Fixture error: ") + step.fixtureError,
                                       s.bold, s.fault, s));
    blocks.back().shape.keepWithNext = true;
    return blocks;
}

// The digital step's diagnosis of each failing pin, which no measurement carries.
std::vector<Block> pinDiagnoses(const StepResult &step, const ReportStyle &s)
{
    std::vector<Block> blocks;
    for (const QString &line : board_test::pinDiagnoses(step))
        append(blocks, paragraphBlocks(line, s.body, s.fault, s));
    if (!blocks.empty())
        blocks.front().shape.spaceBefore = s.mm(2);
    return blocks;
}

std::vector<Block> plotBlocks(const StepResult &step, const ReportStyle &s)
{
    std::vector<Block> blocks;
    const double height = s.width * kPlotHeightOverWidth;
    // Copied out so that each painter captures one font and not the whole style.
    const QFont font = s.plot;
    // The plots point into the step's curves, which outlive the painting.
    for (const board_test_plots::Plot &plot : board_test_plots::plotsOf(step)) {
        blocks.push_back({{height, s.mm(5), false, false}, [=](QPainter &p, const QRectF &r) {
                              p.setFont(font);
                              board_test_plots::paintPlot(p, r, plot,
                                                          board_test_plots::PlotColors::print());
                          }});
    }
    return blocks;
}

} // namespace

std::vector<Block> stepBlocks(const StepResult &step, int index, int count,
                              const ReportStyle &style)
{
    std::vector<Block> blocks = headingBlocks(step, index, count, style);
    std::vector<Block> table = measurementTable(step.measurements, style);
    // A step without measurements may give an empty table, on which front() would be undefined.
    if (!table.empty())
        table.front().shape.spaceBefore = style.mm(2);
    append(blocks, std::move(table));
    append(blocks, pinDiagnoses(step, style));
    // The heading, the table and the first plot on one page where they fit.
    for (Block &b : blocks)
        b.shape.keepWithNext = true;
    append(blocks, plotBlocks(step, style));
    // The last block must not hold on to what follows, or a step without plots would tie its last
    // line to the next step's heading.
    blocks.back().shape.keepWithNext = false;
    return blocks;
}

} // namespace board_test_report
