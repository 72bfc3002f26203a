#pragma once

#include <csignal>

namespace cli {

// SIGINT and SIGTERM, held back instead of ending the process, so that a run can end the
// device's acquisition and report first. Make it before any thread starts: threads inherit the
// blocked set.
class StopSignals {
public:
    StopSignals();
    // Whether either signal has arrived; once it has, stays true.
    bool requested();

private:
    sigset_t set_;
    bool requested_ = false;
};

} // namespace cli
