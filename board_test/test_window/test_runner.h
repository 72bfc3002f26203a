#pragma once

#include "board_test_run.h"
#include "device_library.h"
#include "perf_counter.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace board_test_window {

// Runs a board test on a thread of its own, so the window stays live; what the engine says
// arrives as queued signals on the runner's thread. The step's fraction is kept, not sent:
// the window reads it on its own timer, so however often the engine reports, the window
// redraws at its own pace.
class TestRunner : public QObject {
    Q_OBJECT
public:
    TestRunner(device::DeviceLibrary &device, const PerfCounter &counter,
               QObject *parent = nullptr);
    ~TestRunner() override; // cancels and waits

    bool running() const { return thread_ != nullptr; }
    void start(const board_test::Plan &plan, const board_test::RunInfo &info);
    void cancel() { cancelled_ = true; }
    // Waits for a run to end, the signals of its end delivered.
    void wait();
    double stepFraction() const { return fraction_.load(); }

signals:
    void stepStarted(int index, int count, const QString &kind, const QString &name);
    void noted(const QString &line);
    // Without its raw samples: the window shows measurements and curves.
    void stepEnded(const board_test::StepResult &result);
    void finished(const board_test::BoardTestResult &result);

private:
    class Relay;
    void ended(const board_test::BoardTestResult &result);

    device::DeviceLibrary &device_;
    const PerfCounter &counter_;
    std::atomic<bool> cancelled_ = false;
    std::atomic<double> fraction_ = 0;
    QThread *thread_ = nullptr;
};

} // namespace board_test_window
