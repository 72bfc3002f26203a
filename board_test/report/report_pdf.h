#pragma once

#include "result.h"

#include <QString>

#include <optional>

namespace board_test_report {

// The board test's report for people, as PDF: the verdict and what failed first, then each
// step with its measurements and plots. Written whole or not at all; returns why it could not
// be written. Needs a QGuiApplication (fonts); the page size follows QLocale(): Letter where
// the locale measures in US units, else A4.
std::optional<QString> writeReportPdf(const QString &path,
                                      const board_test::BoardTestResult &result);

} // namespace board_test_report
