#pragma once

#include "cli_options.h"
#include "exit_codes.h"

#include <QStringList>

#include <cstdint>

namespace cli {

// How a run went, as far as the verdict is concerned.
struct RunOutcome {
    bool started = false;
    std::uint64_t lost = 0;
    std::uint64_t timeouts = 0;
    std::uint64_t failedReads = 0;
    std::uint64_t lateReads = 0;
    bool reportFailed = false;
    QString recordingError;                  // empty unless the recording failed
    std::uint64_t recordingDroppedReads = 0; // reads the recording's writer could not keep up with
    std::uint64_t recordingDroppedScans = 0;
    bool interrupted = false;
};

struct Verdict {
    ExitCode code = ExitCode::Passed;
    QStringList reasons; // every limit that failed, not only the one that chose the code
};

Verdict judge(const RunOutcome &outcome, const Options &options);
QString verdictName(ExitCode code);

} // namespace cli
