#pragma once

#include <vector>

namespace board_test_window {

// The time a run has left: what the plan expects of the steps still to come, scaled by how
// the finished steps compared with what was expected of them.
class TimeLeft {
public:
    // Expected seconds per step, 0 for a step that is off.
    explicit TimeLeft(std::vector<double> expected = {});

    void stepStarted(int index);
    void stepEnded(double seconds);
    // `fraction` of the current step done.
    double secondsLeft(double fraction) const;
    // 0 to 1 over the whole run, weighted by expected time.
    double overall(double fraction) const;

private:
    double expectedAfterCurrent() const;
    double expectedBeforeCurrent() const;
    double current() const;

    std::vector<double> expected_;
    int index_ = -1;
    double expectedDone_ = 0;
    double secondsDone_ = 0;
};

} // namespace board_test_window
