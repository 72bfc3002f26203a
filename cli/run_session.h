#pragma once

#include "acquisition_run.h"
#include "cli_environment.h"
#include "device_mask_watch.h"
#include "exit_codes.h"
#include "progress_line.h"
#include "recorder.h"
#include "run_report.h"
#include "run_tally.h"

#include <optional>

namespace cli {

// One run from the command line: finds the device, sets the DACs, starts the ring, reads as
// soon as each read returns until the time or the reads are done or a stop is asked for,
// ends the ring, and reports.
class RunSession {
public:
    RunSession(const Options &options, Environment &environment);
    ExitCode run();

private:
    bool findDevice();
    void setDacs();
    bool startRing();
    void readUntilDone();
    bool done();
    void afterRead(const acquisition::ReadEvent &read);
    void showProgress(double seconds);
    ExitCode finish();
    void report(const QByteArray &bytes);
    void message(const QString &text);
    void checkRecording();
    void finishRecording();

    const Options options_;
    Environment &env_;
    DeviceMaskWatch device_;
    acquisition::AcquisitionRun run_;
    RunTally tally_;
    RunReport report_;
    std::optional<recorder::Recorder> recorder_;
    bool recordingReported_ = false;
    RunOutcome outcome_;
    double nextJsonSeconds_ = 1;
    double nextProgressSeconds_ = 0;
};

} // namespace cli
