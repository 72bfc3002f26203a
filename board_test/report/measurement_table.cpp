/*
 * Lays out measurements as table rows, each an independent block that the page layout can place.
 * The cells of the whole table are turned to text first, because the column widths depend on every
 * row; each row then gets its height from those widths and a closure that paints it later. All
 * rows share one set of widths, which keeps the columns aligned across blocks and pages.
 */
#include "measurement_table.h"

#include "measurement_text.h"
#include "text_blocks.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <numeric>

namespace board_test_report {
namespace {

using board_test::Measurement;
using board_test::Outcome;

constexpr int kColumns = board_test::kMeasurementColumns;
using Row = board_test::MeasurementCells;
// These two indexes must follow the cell order in rowOf and measurementHeader.
constexpr int kValueColumn = 2;
constexpr int kOutcomeColumn = 5;

Row header()
{
    return board_test::measurementHeader();
}

Row rowOf(const Measurement &m)
{
    // The outcome cell has to stay exactly what outcomeName returns, since outcomeColor compares
    // the text to pick the colour.
    return {printable(m.name),
            printable(m.label),
            board_test::measuredText(m),
            printable(m.units),
            board_test::limitText(m.limit),
            board_test::outcomeName(m.outcome)};
}

// Natural widths, then the two text columns narrowed (and wrapped) when the table is too wide.
std::array<double, kColumns> columnWidths(const std::vector<Row> &rows, const ReportStyle &style)
{
    const double padding = style.lineHeight(style.body);
    std::array<double, kColumns> widths{};
    for (const Row &row : rows)
        for (int c = 0; c < kColumns; ++c)
            widths[c] =
                std::max(widths[c], style.metrics(style.bold).horizontalAdvance(row[c]) + padding);
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (total > style.width) {
        const double excess = total - style.width;
        const double textWidth = widths[0] + widths[1];
        // The excess is shared in proportion to width: 100 too much with columns of 300 and 100
        // takes 75 and 25, leaving 225 and 75. The floor of two paddings wins over fitting, so a
        // table with very wide other columns can stay wider than the page.
        for (const int c : {0, 1})
            widths[c] = std::max(padding * 2, widths[c] - excess * widths[c] / textWidth);
    }
    return widths;
}

double rowHeight(const Row &row, const std::array<double, kColumns> &widths,
                 const ReportStyle &style)
{
    double height = style.lineHeight(style.body);
    const double padding = style.lineHeight(style.body);
    for (int c = 0; c < kColumns; ++c)
        height = std::max(height, style.metrics(style.body)
                                      .boundingRect(QRectF(0, 0, widths[c] - padding, 1e9),
                                                    Qt::TextWrapAnywhere, row[c])
                                      .height());
    return height + style.lineHeight(style.body) * 0.3;
}

QColor outcomeColor(const QString &outcome, const ReportStyle &style)
{
    const bool bad = outcome == board_test::outcomeName(Outcome::Failed) ||
                     outcome == board_test::outcomeName(Outcome::Error);
    return bad ? style.fault : style.text;
}

Block rowBlock(const Row &row, const std::array<double, kColumns> &widths, bool isHeader,
               bool shaded, const ReportStyle &style)
{
    const double padding = style.lineHeight(style.body);
    const ReportStyle s = style;
    // The closure runs after this function has returned, so it captures the row, widths and style
    // by value.
    auto paint = [=](QPainter &p, const QRectF &r) {
        if (shaded)
            p.fillRect(r, s.shade);
        double x = r.left();
        for (int c = 0; c < kColumns; ++c) {
            const bool outcome = c == kOutcomeColumn && !isHeader;
            const bool bad = outcome && outcomeColor(row[c], s) == s.fault;
            p.setFont(isHeader || bad ? s.bold : s.body);
            p.setPen(outcome ? outcomeColor(row[c], s) : s.text);
            const Qt::Alignment align =
                (c == kValueColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            const QRectF cell(x + padding / 4, r.top(), widths[c] - padding / 2, r.height());
            p.drawText(cell, int(align) | Qt::TextWrapAnywhere, row[c]);
            x += widths[c];
        }
        if (isHeader) {
            p.setPen(QPen(s.text, s.mm(0.2)));
            p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.left() + s.width, r.bottom()));
        }
    };
    // The shape's third value, keepWithNext, is set for the header alone, so it is not left at the
    // foot of a page without its first row.
    return {{rowHeight(row, widths, style), 0, isHeader, false}, paint};
}

} // namespace

std::vector<Block> measurementTable(const std::vector<Measurement> &measurements,
                                    const ReportStyle &style)
{
    if (measurements.empty())
        return {};
    std::vector<Row> rows{header()};
    for (const Measurement &m : measurements)
        rows.push_back(rowOf(m));
    const std::array<double, kColumns> widths = columnWidths(rows, style);
    std::vector<Block> blocks;
    // Row 0 is the header; shading falls on rows 2, 4 and so on, leaving the first measurement
    // plain.
    for (std::size_t i = 0; i < rows.size(); ++i)
        blocks.push_back(rowBlock(rows[i], widths, i == 0, i > 0 && i % 2 == 0, style));
    return blocks;
}

} // namespace board_test_report
