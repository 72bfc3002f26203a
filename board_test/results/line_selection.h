#pragma once

#include "database.h"

#include <QString>

namespace results {

// Which runs a line report covers: empty fields select everything.
struct LineSelection {
    QString plan;      // plan name
    QString fromUtc;   // runs started at or after, ISO 8601 UTC as stored
    QString beforeUtc; // runs started before
    QString serial;    // one board
};

// " AND r.plan_name = $3 ..." for the run table under the alias r, its parameters numbered from
// `first`, and their values: only these fixed texts join a query, every value is bound.
struct Where {
    QString sql;
    Params params;
};
Where whereOf(const LineSelection &selection, int first = 1);

// A day (2027-01-02: its start, or with `end` the next day's) or a time with its offset
// (2027-01-02T10:00:00+01:00: that time, or with `end` the next millisecond) as the stored UTC
// text; empty when it is neither.
QString boundUtc(const QString &text, bool end);

} // namespace results
