#include "call_trace.h"

#include "stand_in_environment.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace vortaq {

namespace {

bool isOpen(int fd)
{
    return fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

// A reader that went away must not kill the traced program: SIGPIPE is held back for this
// thread during the write, and a SIGPIPE the write raised is taken back before it is released.
class SigpipeHeld {
public:
    SigpipeHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~SigpipeHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    void discardRaised()
    {
        if (alreadyPending_)
            return;
        const timespec noWait{};
        sigtimedwait(&pipe_, nullptr, &noWait);
    }

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool alreadyPending_ = false;
};

// Whole line or error; retries what a signal interrupted.
bool writeAll(int fd, std::string_view line)
{
    while (!line.empty()) {
        const ssize_t written = ::write(fd, line.data(), line.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        line.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

int CallTrace::fdFromEnvironment()
{
    return wholeNumberOf<int>(environmentText(kEnvironmentVariable)).value_or(-1);
}

void CallTrace::attach(int fd)
{
    fd_.store(isOpen(fd) ? fd : -1);
}

void CallTrace::write(std::string_view line)
{
    const int fd = fd_.load(std::memory_order_relaxed);
    if (fd < 0)
        return;
    SigpipeHeld held;
    if (writeAll(fd, line))
        return;
    if (errno == EPIPE)
        held.discardRaised();
    fd_.store(-1);
}

} // namespace vortaq
