#include "stop_signals.h"

#include <ctime>

namespace cli {

StopSignals::StopSignals()
{
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
}

bool StopSignals::requested()
{
    if (!requested_) {
        const timespec now{0, 0};
        requested_ = sigtimedwait(&set_, nullptr, &now) > 0;
    }
    return requested_;
}

} // namespace cli
