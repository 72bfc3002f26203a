#pragma once

#include <QLocale>
#include <QPageSize>

namespace board_test_report {

// Letter where the locale measures in US units, A4 everywhere else.
QPageSize reportPageSize(const QLocale &locale);

} // namespace board_test_report
