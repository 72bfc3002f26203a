#include "stop_signals.h"

#include "exit_codes.h"

#include <pthread.h>
#include <unistd.h>

namespace cli {

StopSignals::StopSignals()
{
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals()
{
    closing_ = true;
    // Wakes the watcher, which takes this signal as the end of its work.
    pthread_kill(watcher_.native_handle(), SIGTERM);
    watcher_.join();
}

void StopSignals::setChecked(bool checked)
{
    const std::lock_guard lock(mutex_);
    checked_ = checked;
}

void StopSignals::setCleanup(std::function<void()> cleanup)
{
    const std::lock_guard lock(mutex_);
    cleanup_ = std::move(cleanup);
}

void StopSignals::watch()
{
    for (;;) {
        int signal = 0;
        if (sigwait(&set_, &signal) != 0 || closing_)
            return;
        const bool again = requested_.exchange(true);
        const std::lock_guard lock(mutex_);
        if (checked_ && !again)
            continue;
        if (cleanup_)
            cleanup_();
        // Not exit(): the main thread is still running, and may hold the locks exit() needs.
        ::_exit(static_cast<int>(ExitCode::Interrupted));
    }
}

} // namespace cli
