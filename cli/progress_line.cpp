/*
 * Formats one-line progress texts for a running acquisition and for a CSV export, working from the
 * figures passed in and keeping no state.
 */
#include "progress_line.h"

namespace cli {

QString progressText(const acquisition::StreamHealth &h, double seconds, const ProgressGoal &goal)
{
    const QString elapsed =
        goal.seconds
            ? QStringLiteral("%1 of %2 s")
                  .arg(QString::number(seconds, 'f', 1), QString::number(*goal.seconds, 'f', 1))
            : QStringLiteral("%1 s").arg(QString::number(seconds, 'f', 1));
    const QString reads = goal.reads
                              ? QStringLiteral("%1 of %2 reads").arg(h.reads).arg(*goal.reads)
                              : QStringLiteral("%1 reads").arg(h.reads);
    // The first arg fills %1 and %2 together; each later one takes the lowest number left, so the
    // calls must follow the numbering.
    return QStringLiteral("%1 | %2 | %3 scans | delay %4 ms | backlog %5 % | lost %6")
        .arg(elapsed, reads)
        .arg(h.scans)
        .arg(QString::number(h.delay.lastMs, 'f', 1))
        .arg(QString::number(100.0 * h.backlogFraction(), 'f', 1))
        .arg(h.scansLost);
}

QString exportProgressText(const recorder::CsvProgress &p)
{
    // The cast cuts off decimals: a fraction of 0.999 shows as 99 %, not 100.
    return QStringLiteral("%1 rows | %2 MB | %3 %")
        .arg(p.lines)
        .arg(QString::number(double(p.bytes) / 1e6, 'f', 1))
        .arg(int(p.fraction * 100));
}

} // namespace cli
