/*
 * Builds a table as one block for the header and one for each row, so that a page can break
 * between rows. Column widths are worked out once from all the cells and then given to every row,
 * which is what lines up blocks that are painted separately. Each block carries its own copies of
 * the text, widths and style, since painting happens after the table function has returned.
 */
#include "line_table.h"

#include "text_blocks.h"

#include <algorithm>
#include <numeric>

namespace line_report {

using board_test_report::Block;
using board_test_report::ReportStyle;

namespace {

std::vector<double> widthsOf(const QStringList &header, const std::vector<QStringList> &rows,
                             const std::vector<int> &right, const ReportStyle &s)
{
    // One line height is added to each column, while rowBlock takes only a quarter of it off each
    // side, which leaves the widest cell some slack.
    const double padding = s.lineHeight(s.small);
    std::vector<double> widths(std::size_t(header.size()), 0);
    auto widen = [&](const QStringList &row) {
        // Cells beyond the header's columns are ignored, and a short row widens only the columns
        // it has. Bold is used to measure all rows, though only the header prints in it.
        for (int c = 0; c < row.size() && c < header.size(); ++c)
            widths[std::size_t(c)] = std::max(
                widths[std::size_t(c)], s.metrics(s.bold).horizontalAdvance(row[c]) + padding);
    };
    widen(header);
    for (const QStringList &row : rows)
        widen(row);
    // Too wide: the text columns give up the excess (their cells are elided), the figures keep
    // their room.
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    double text = 0;
    for (std::size_t c = 0; c < widths.size(); ++c)
        if (std::find(right.begin(), right.end(), int(c)) == right.end())
            text += widths[c];
    if (total > s.width && text > 0) {
        // With a page width of 500, a total of 600 and 400 of that in text columns, keep is 1 -
        // 100 / 400 = 0.75: the text shrinks to 300 and the table fits. The floor leaves each text
        // column a fifth of its width, even if the table then stays wider than the page.
        const double keep = std::max(0.2, 1 - (total - s.width) / text);
        for (std::size_t c = 0; c < widths.size(); ++c)
            if (std::find(right.begin(), right.end(), int(c)) == right.end())
                widths[c] *= keep;
    }
    return widths;
}

Block rowBlock(const QStringList &row, const std::vector<double> &widths,
               const std::vector<int> &right, bool header, bool shaded, bool marked,
               const ReportStyle &style)
{
    const ReportStyle s = style;
    const double height = s.lineHeight(s.small) * 1.3;
    // Captures by value, because the row and widths passed in may be gone when the block is
    // painted.
    auto paint = [=](QPainter &p, const QRectF &r) {
        if (shaded)
            p.fillRect(r, s.shade);
        p.setFont(header ? s.bold : s.small);
        p.setPen(marked ? s.fault : s.text);
        double x = r.left();
        const double padding = s.lineHeight(s.small) / 4;
        for (int c = 0; c < row.size() && std::size_t(c) < widths.size(); ++c) {
            const bool alignRight = std::find(right.begin(), right.end(), c) != right.end();
            const QRectF cell(x + padding, r.top(), widths[std::size_t(c)] - 2 * padding,
                              r.height());
            // Elided with the font just set, so the header is measured in bold and other rows in
            // the small font.
            const QString text = s.metrics(p.font()).elidedText(
                board_test_report::printable(row[c]), Qt::ElideRight, cell.width());
            p.drawText(cell, int(alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       text);
            x += widths[std::size_t(c)];
        }
        if (header) {
            p.setPen(QPen(s.text, s.mm(0.2)));
            // Spans the full page width, even where the columns end sooner.
            p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.left() + s.width, r.bottom()));
        }
    };
    return {{height, 0, header, false}, paint};
}

} // namespace

std::vector<Block> tableBlocks(const QStringList &header, const std::vector<QStringList> &rows,
                               const std::vector<int> &right, const std::vector<bool> &marked,
                               const ReportStyle &style)
{
    const std::vector<double> widths = widthsOf(header, rows, right, style);
    std::vector<Block> blocks{rowBlock(header, widths, right, true, false, false, style)};
    // Shading falls on the second, fourth and further even rows below the header. `marked` may be
    // shorter than `rows` or empty; rows without an entry print unmarked.
    for (std::size_t i = 0; i < rows.size(); ++i)
        blocks.push_back(rowBlock(rows[i], widths, right, false, i % 2 == 1,
                                  i < marked.size() && marked[i], style));
    return blocks;
}

} // namespace line_report
