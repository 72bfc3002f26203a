#pragma once

#include "report_block.h"
#include "report_style.h"

#include <QString>

namespace board_test_report {

// A paragraph broken into lines that fit the column, a block a line, so that a page break may
// fall between them; wraps anywhere where a word is too long (paths, hashes).
std::vector<Block> paragraphBlocks(const QString &text, const QFont &font, const QColor &color,
                                   const ReportStyle &style, double indent = 0);

// One line of text that fits the column (a heading, a measurement line).
Block lineBlock(const QString &text, const QFont &font, const QColor &color,
                const ReportStyle &style);

// A key in bold and its value beside it, wrapped within the value's column.
std::vector<Block> keyValueBlocks(const QString &key, const QString &value, const QFont &valueFont,
                                  double keyWidth, const ReportStyle &style);

// Text with its control characters shown as U+FFFD, for a page that cannot show them.
QString printable(const QString &text);

} // namespace board_test_report
