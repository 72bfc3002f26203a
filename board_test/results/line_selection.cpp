/*
 * Turns a selection into the SQL condition and bound values that narrow a query to its runs, and a
 * typed day or time into UTC text in one fixed form, so that bounds can be compared as text.
 */
#include "line_selection.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

namespace results {

Where whereOf(const LineSelection &s, int first)
{
    Where w;
    auto add = [&](const QString &test, const QString &value) {
        if (value.isEmpty())
            return;
        // The number follows from the values already added, so skipped fields leave no gap: with
        // first = 3 and only plan and serial set, they become $3 and $4.
        w.sql += QStringLiteral(" AND r.%1 $%2").arg(test).arg(first + int(w.params.size()));
        w.params.push_back(value);
    };
    add(QStringLiteral("plan_name ="), s.plan);
    add(QStringLiteral("start_utc >="), s.fromUtc);
    add(QStringLiteral("start_utc <"), s.beforeUtc);
    add(QStringLiteral("serial ="), s.serial);
    return w;
}

QString boundUtc(const QString &text, bool end)
{
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid() && text.size() == 10)
        return QDateTime(end ? day.addDays(1) : day, QTime(0, 0), QTimeZone::utc())
            .toUTC()
            .toString(Qt::ISODateWithMs);
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid() || time.timeSpec() == Qt::LocalTime)
        return {}; // a time without its zone would mean another hour on another station
    time = time.toUTC();
    return (end ? time.addMSecs(1) : time).toString(Qt::ISODateWithMs);
}

} // namespace results
