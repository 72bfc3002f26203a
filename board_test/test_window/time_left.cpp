/*
 * Estimates a run's time left and its overall progress from the expected seconds per step;
 * stepEnded() books its seconds against the step last named by stepStarted(), so the two must be
 * called in pairs.
 */
#include "time_left.h"

#include <algorithm>
#include <numeric>

namespace board_test_window {

TimeLeft::TimeLeft(std::vector<double> expected) : expected_(std::move(expected)) {}

void TimeLeft::stepStarted(int index)
{
    index_ = index;
}

void TimeLeft::stepEnded(double seconds)
{
    expectedDone_ += current();
    secondsDone_ += seconds;
}

double TimeLeft::current() const
{
    if (index_ < 0 || index_ >= int(expected_.size()))
        return 0;
    return expected_[std::size_t(index_)];
}

double TimeLeft::expectedAfterCurrent() const
{
    // Before the first step index_ is -1, so the sum covers the whole list.
    const auto from = expected_.begin() + std::clamp(index_ + 1, 0, int(expected_.size()));
    return std::accumulate(from, expected_.end(), 0.0);
}

double TimeLeft::expectedBeforeCurrent() const
{
    const auto to = expected_.begin() + std::clamp(index_, 0, int(expected_.size()));
    return std::accumulate(expected_.begin(), to, 0.0);
}

double TimeLeft::secondsLeft(double fraction) const
{
    // Expecting 10, 20 and 30 s, with the first step done in 15 and the second half done: 0.5 * 20
    // + 30 = 40, times a pace of 1.5, leaves 60 s.
    fraction = std::clamp(fraction, 0.0, 1.0);
    const double expected = (1 - fraction) * current() + expectedAfterCurrent();
    // Steps that ran slower than expected make the rest slower too, within reason.
    const double pace =
        expectedDone_ > 0 ? std::clamp(secondsDone_ / expectedDone_, 0.25, 4.0) : 1.0;
    return expected * pace;
}

double TimeLeft::overall(double fraction) const
{
    const double total = std::accumulate(expected_.begin(), expected_.end(), 0.0);
    // With no time expected at all there is nothing to divide by.
    if (total <= 0)
        return 0;
    const double done = expectedBeforeCurrent() + std::clamp(fraction, 0.0, 1.0) * current();
    return std::clamp(done / total, 0.0, 1.0);
}

} // namespace board_test_window
