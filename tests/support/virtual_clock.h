#pragma once

#include "clock.h"

#include <atomic>
#include <chrono>

namespace vortaq::testing {

using namespace std::chrono_literals;

// Virtual time: a sleep jumps the clock to its end, so model tests never wait.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Nanos start = 7s) : now_(start.count()) {}

    Nanos now() const override { return Nanos(now_.load()); }
    void sleepUntil(Nanos t) override
    {
        ++sleeps_;
        const auto wake = t.count() + lateness_.load();
        auto current = now_.load();
        while (current < wake && !now_.compare_exchange_weak(current, wake)) {
        }
    }

    void advance(Nanos d) { now_ += d.count(); }
    // Every later sleep wakes this much after its time, as a loaded host does.
    void wakeLate(Nanos lateness) { lateness_ = lateness.count(); }
    int sleeps() const { return sleeps_.load(); }

private:
    std::atomic<Nanos::rep> now_;
    std::atomic<int> sleeps_{0};
    std::atomic<Nanos::rep> lateness_{0};
};

} // namespace vortaq::testing
