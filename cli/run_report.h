#pragma once

#include "cli_options.h"
#include "read_listener.h"
#include "recorder_status.h"
#include "stream_health.h"
#include "verdict.h"

#include <QString>

#include <optional>

namespace cli {

// Everything the summary shows, in whichever form.
struct RunReport {
    Options options;
    QString version;
    QString libraryFile;
    std::optional<std::uint32_t> deviceMask;
    std::optional<device::Result> startCode;
    std::optional<acquisition::RunStart> start; // only when the run started
    acquisition::StreamHealth health;
    double seconds = 0; // from the start to the end
    std::optional<device::Result> endCode;
    std::optional<recorder::RecorderStatus> recording; // with --record, after the end
    Verdict verdict;
};

} // namespace cli
