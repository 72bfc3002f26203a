#pragma once

#include "report_block.h"
#include "report_style.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace board_test_report {

// A PDF of blocks laid out on pages, a footer on each.
struct Document {
    QString title;
    QString creator;
    // "Board test report, board SN-1": the footer adds ", page 2 of 5".
    QString footer;
    std::function<std::vector<Block>(const ReportStyle &)> blocks;
};

// Written whole or not at all; returns why it could not be written. Needs a QGuiApplication
// (fonts); the page size follows QLocale(): Letter where the locale measures in US units, else A4.
std::optional<QString> writeDocumentPdf(const QString &path, const Document &document);

} // namespace board_test_report
