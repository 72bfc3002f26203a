#pragma once

#include "database.h"

#include <QString>

#include <ostream>

namespace line_fixture {

// What a database holds of one run, row by row, for comparing.
struct StoredCounts {
    std::int64_t runs = 0;
    std::int64_t steps = 0;
    std::int64_t measurements = 0;
    std::int64_t files = 0;

    bool operator==(const StoredCounts &) const = default;
};

inline void PrintTo(const StoredCounts &c, std::ostream *os)
{
    *os << c.runs << " run, " << c.steps << " steps, " << c.measurements << " measurements, "
        << c.files << " files";
}

StoredCounts countsOf(results::Database &db, const QString &runId);

} // namespace line_fixture
