#pragma once

#include "csv_export.h"
#include "stream_health.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace cli {

// How far the run is: by time, or by reads when a number of reads was asked for.
struct ProgressGoal {
    std::optional<double> seconds;
    std::optional<std::uint64_t> reads;
};

// "3.2 of 10.0 s | 16234 reads | 32468 scans | delay 0.1 ms | backlog 0.0 % | lost 0"
QString progressText(const acquisition::StreamHealth &health, double seconds,
                     const ProgressGoal &goal);

// "120000 rows | 9.3 MB | 42 %": how far a CSV export is through the recording's span.
QString exportProgressText(const recorder::CsvProgress &progress);

} // namespace cli
