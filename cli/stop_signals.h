#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

namespace cli {

// SIGINT and SIGTERM, taken by a thread of their own instead of ending the process wherever it
// is. A mode that checks requested() ends itself, so that a run ends the device's acquisition and
// reports first; a second signal then ends the process at once. Any other mode (an export, a
// printout) ends at once on the first, after its cleanup: it may be blocked writing to a pipe that
// nobody reads. Either way the exit status is 130.
// Make it before any thread starts: threads inherit the blocked set.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Whether either signal has arrived; once it has, stays true.
    bool requested() const { return requested_.load(); }
    // The mode checks requested() itself.
    void setChecked(bool checked);
    // Run before the process ends at once (removing a partial file, say); called on the signal
    // thread.
    void setCleanup(std::function<void()> cleanup);

private:
    void watch();

    sigset_t set_;
    std::atomic<bool> requested_{false};
    std::atomic<bool> closing_{false};
    std::mutex mutex_;
    bool checked_ = false;
    std::function<void()> cleanup_;
    std::thread watcher_;
};

} // namespace cli
