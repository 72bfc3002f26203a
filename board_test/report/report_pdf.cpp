/*
 * Builds one board test's PDF: the summary's blocks, then those of each step in order, handed to
 * the document writer with a title, a creator and a footer. The blocks are made in a callback,
 * since they can be measured only with the style that the writer passes in. The callback refers to
 * the result without copying it.
 */
#include "report_pdf.h"

#include "report_document.h"
#include "report_sections.h"

namespace board_test_report {
namespace {

std::vector<Block> reportBlocks(const board_test::BoardTestResult &r, const ReportStyle &style)
{
    std::vector<Block> blocks = summaryBlocks(r, style);
    const int count = int(r.steps.size());
    for (int i = 0; i < count; ++i) {
        std::vector<Block> step = stepBlocks(r.steps[std::size_t(i)], i, count, style);
        // front() relies on stepBlocks() starting with a heading, even for a step without
        // measurements. Later steps follow on without a forced page.
        step.front().shape.newPage = i == 0; // the steps after the summary's page
        blocks.insert(blocks.end(), std::make_move_iterator(step.begin()),
                      std::make_move_iterator(step.end()));
    }
    return blocks;
}

} // namespace

std::optional<QString> writeReportPdf(const QString &path,
                                      const board_test::BoardTestResult &result)
{
    const QString board =
        result.serial.isEmpty() ? QStringLiteral("without serial") : result.serial;
    return writeDocumentPdf(
        path, {QStringLiteral("Board test report %1").arg(result.serial),
               QStringLiteral("ring-etest %1").arg(result.programVersion),
               QStringLiteral("Board test report, board %1").arg(board),
               [&result](const ReportStyle &style) { return reportBlocks(result, style); }});
}

} // namespace board_test_report
