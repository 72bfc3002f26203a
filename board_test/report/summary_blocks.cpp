/*
 * Builds the report's opening blocks from a whole test result: title and verdict, a table of facts
 * about the run, and a list of what failed. summaryBlocks() joins the three in reading order. The
 * failure list is gathered step by step, and a step without failures adds nothing to it, which is
 * how the list knows when to say that there are none.
 */
#include "measurement_text.h"
#include "report_sections.h"
#include "text_blocks.h"

#include <QDateTime>

#include <algorithm>

namespace board_test_report {
namespace {

using board_test::BoardTestResult;
using board_test::Outcome;
using board_test::StepResult;

void append(std::vector<Block> &to, std::vector<Block> blocks)
{
    to.insert(to.end(), std::make_move_iterator(blocks.begin()),
              std::make_move_iterator(blocks.end()));
}

// Takes the block by value, so a freshly made one can be given its space within an expression.
Block spaced(Block b, double space)
{
    b.shape.spaceBefore = space;
    return b;
}

std::vector<Block> verdictBlocks(const BoardTestResult &r, const ReportStyle &s)
{
    std::vector<Block> blocks{lineBlock(QStringLiteral("Board test report"), s.title, s.text, s)};
    // Every verdict but a pass is painted in the fault colour.
    const QColor color = r.verdict == board_test::Verdict::Passed ? s.text : s.fault;
    blocks.push_back(
        spaced(lineBlock(QStringLiteral("Verdict: %1").arg(board_test::verdictName(r.verdict)),
                         s.verdict, color, s),
               s.mm(4)));
    if (!r.verdictReason.isEmpty())
        append(blocks, paragraphBlocks(r.verdictReason, s.body, s.text, s));
    return blocks;
}

std::vector<Block> factBlocks(const BoardTestResult &r, const ReportStyle &s)
{
    const std::pair<QString, QString> facts[] = {
        {QStringLiteral("Board serial"), r.serial},
        {QStringLiteral("Plan"), r.planName},
        {QStringLiteral("Plan SHA-256"), r.planSha256},
        {QStringLiteral("Started"), runTimeText(r.startTime)},
        {QStringLiteral("Ended"), runTimeText(r.endTime)},
        {QStringLiteral("Program version"), r.programVersion},
        {QStringLiteral("Device library"), r.libraryFile}};
    // All rows share one key column, so the widest key is measured before the first row is built.
    // The keys are measured in bold, as they are painted, and one body line's height is added as
    // the gap before the values.
    double keyWidth = 0;
    for (const auto &[key, value] : facts)
        keyWidth = std::max(keyWidth, s.metrics(s.bold).horizontalAdvance(key));
    keyWidth += s.lineHeight(s.body);
    std::vector<Block> blocks;
    for (const auto &[key, value] : facts) {
        // The row is recognised by its label: the text here must stay equal to the one in the
        // table above, or the hash loses its fixed-width font.
        const bool hash = key == QStringLiteral("Plan SHA-256");
        append(blocks, keyValueBlocks(key, value, hash ? s.mono : s.body, keyWidth, s));
    }
    blocks.front().shape.spaceBefore = s.mm(5);
    return blocks;
}

bool isBad(Outcome o)
{
    return o == Outcome::Failed || o == Outcome::Error;
}

// A step's failures: its fixture error, then each failed or errored measurement's line.
std::vector<Block> failuresOf(const StepResult &step, const ReportStyle &s)
{
    std::vector<Block> blocks;
    if (!step.fixtureError.isEmpty())
        append(blocks, paragraphBlocks(QStringLiteral("fixture error: ") + step.fixtureError,
                                       s.body, s.fault, s, s.mm(5)));
    for (const board_test::Measurement &m : step.measurements)
        if (isBad(m.outcome))
            append(blocks,
                   paragraphBlocks(board_test::measurementLine(m), s.mono, s.text, s, s.mm(5)));
    // No name line for a step without failures; failureList() counts on getting nothing back.
    if (blocks.empty())
        return blocks;
    Block name =
        lineBlock(QStringLiteral("%1 (%2)").arg(step.name, board_test::kindName(step.kind)), s.bold,
                  s.text, s);
    // Keeps the step's name from standing alone at the foot of a page.
    name.shape.keepWithNext = true;
    name.shape.spaceBefore = s.mm(1.5);
    blocks.insert(blocks.begin(), std::move(name));
    return blocks;
}

std::vector<Block> failureList(const BoardTestResult &r, const ReportStyle &s)
{
    Block heading =
        lineBlock(QStringLiteral("Failed or errored measurements"), s.heading, s.text, s);
    heading.shape.spaceBefore = s.mm(7);
    heading.shape.keepWithNext = true;
    std::vector<Block> blocks{std::move(heading)};
    for (const StepResult &step : r.steps)
        append(blocks, failuresOf(step, s));
    // Only the heading is there, so no step gave a failed or errored measurement or a fixture
    // error.
    if (blocks.size() == 1)
        append(blocks, paragraphBlocks(QStringLiteral("None: every measurement taken is within "
                                                      "its limits."),
                                       s.body, s.text, s));
    return blocks;
}

} // namespace

QString runTimeText(const QString &iso)
{
    // A time with an offset is converted: "2024-05-01T12:00:00+02:00" becomes "2024-05-01 10:00:00
    // UTC". A time without one is read as local time. Milliseconds are accepted but not shown.
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!t.isValid())
        return iso;
    // The inner quotes make UTC literal text, not letters of the date format.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
}

std::vector<Block> summaryBlocks(const BoardTestResult &result, const ReportStyle &style)
{
    std::vector<Block> blocks = verdictBlocks(result, style);
    append(blocks, factBlocks(result, style));
    append(blocks, failureList(result, style));
    return blocks;
}

} // namespace board_test_report
