/*
 * Picks a report's paper by the locale's measurement system; the UK's imperial system gets A4 too.
 */
#include "report_page_size.h"

namespace board_test_report {

QPageSize reportPageSize(const QLocale &locale)
{
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

} // namespace board_test_report
