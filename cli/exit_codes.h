#pragma once

#include <QString>

namespace cli {

// What the program's exit status says. When several apply, the run's findings about the
// device come first, then how the report and the run ended: see kExitCodePrecedence.
enum class ExitCode : int {
    Passed = 0,
    Usage = 1,
    NoRun = 2,        // no device found, or the ring start failed
    ReadsFailed = 3,  // more time-outs than allowed, or a read failed with another code
    ScansLost = 4,    // overrun or ramp break beyond the allowed loss
    ReportFailed = 5, // stdout, the recording or the export could not be written, or the
                      // recording dropped reads
    NotCaughtUp = 6,  // with --require-caught-up, a read after the first two came off pace
    LimitFailed = 7,  // a board test: a measurement outside its limits
    FixtureError = 8, // a board test: a step could not measure (wiring, signal, device refused)
    NotSent = 9,      // --sync-results: the line's database could not be reached or failed
    Interrupted = 130,
};

inline constexpr ExitCode kExitCodePrecedence[] = {
    ExitCode::NoRun,       ExitCode::ScansLost,    ExitCode::ReadsFailed,
    ExitCode::NotCaughtUp, ExitCode::ReportFailed, ExitCode::Interrupted,
};

// The table that --help and the README show.
QString exitCodeHelp();

} // namespace cli
