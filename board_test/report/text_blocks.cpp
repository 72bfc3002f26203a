/*
 * Turns text into blocks that each paint one line. Lines are broken when the blocks are built,
 * with the metrics of the report's device, so the layout knows every height before anything is
 * painted. The painters hold copies of their text, font and colour, and so do not depend on the
 * caller's strings or style still being there.
 */
#include "text_blocks.h"

#include <QTextLayout>

namespace board_test_report {
namespace {

// The lines that `text` breaks into at `width`.
QStringList linesOf(const QString &text, const QFont &font, double width, const ReportStyle &style)
{
    QStringList lines;
    // Measured on the page's device: with another device's metrics the lines would break at other
    // places than the painted text needs.
    QTextLayout layout(text, font, style.device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The positions count in the original text. Trimming drops the space a line was broken at,
        // and any indentation typed at its start.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

QString printable(const QString &text)
{
    QString out = text;
    // Tabs and newlines are control characters as well, so a newline in the text shows as U+FFFD
    // and does not start a new line.
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    return out;
}

std::vector<Block> paragraphBlocks(const QString &text, const QFont &font, const QColor &color,
                                   const ReportStyle &style, double indent)
{
    std::vector<Block> blocks;
    const double height = style.lineHeight(font);
    // The indent narrows the wrapping width and shifts the painted line by the same amount, so
    // indented text still ends at the column's right edge.
    for (const QString &line : linesOf(printable(text), font, style.width - indent, style)) {
        blocks.push_back({{height, 0, true, false}, [=](QPainter &p, const QRectF &r) {
                              p.setFont(font);
                              p.setPen(color);
                              p.drawText(r.adjusted(indent, 0, 0, 0),
                                         Qt::AlignLeft | Qt::AlignVCenter, line);
                          }});
    }
    if (!blocks.empty())
        blocks.back().shape.keepWithNext = false;
    return blocks;
}

Block lineBlock(const QString &text, const QFont &font, const QColor &color,
                const ReportStyle &style)
{
    const QString shown = printable(text);
    return {{style.lineHeight(font), 0, false, false}, [=](QPainter &p, const QRectF &r) {
                p.setFont(font);
                p.setPen(color);
                p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, shown);
            }};
}

std::vector<Block> keyValueBlocks(const QString &key, const QString &value, const QFont &valueFont,
                                  double keyWidth, const ReportStyle &style)
{
    // The dash for an empty value also makes sure that there is a first line for the key to stand
    // beside.
    std::vector<Block> blocks = paragraphBlocks(value.isEmpty() ? QStringLiteral("-") : value,
                                                valueFont, style.text, style, keyWidth);
    const QFont bold = style.bold;
    const QColor color = style.text;
    // The value's painter is copied before it is replaced, because the new one calls it after
    // drawing the key. Only the first line is changed; the value's further lines leave the key
    // column blank.
    auto paintValue = blocks.front().paint;
    blocks.front().paint = [=](QPainter &p, const QRectF &r) {
        p.setFont(bold);
        p.setPen(color);
        p.drawText(QRectF(r.left(), r.top(), keyWidth, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, key);
        paintValue(p, r);
    };
    return blocks;
}

} // namespace board_test_report
