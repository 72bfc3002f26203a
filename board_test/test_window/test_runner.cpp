/*
 * Runs a board test on a worker thread and brings its events back to the runner's own thread.
 * Relay turns the engine's callbacks into queued calls that emit the signals; ended() is queued
 * after them, so finished() comes last. Only the cancel flag and the step's fraction are shared
 * directly, both atomic.
 */
#include "test_runner.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace board_test_window {

using namespace board_test;

class TestRunner::Relay final : public Progress {
public:
    explicit Relay(TestRunner &runner) : runner_(runner) {}

    void stepStarted(int index, int count, const StepPlan &step, double) override
    {
        runner_.fraction_ = 0;
        post([=, r = &runner_, kind = kindName(step.kind), name = step.name] {
            emit r->stepStarted(index, count, kind, name);
        });
    }
    void stepProgress(double fraction) override { runner_.fraction_ = fraction; }
    void note(const QString &line) override
    {
        post([r = &runner_, line] { emit r->noted(line); });
    }
    void stepEnded(const StepResult &result) override
    {
        StepResult shown = result;
        shown.raw.clear();
        post([r = &runner_, shown = std::move(shown)] { emit r->stepEnded(shown); });
    }

private:
    template <typename F> void post(F &&f)
    {
        // The call runs after the callback has returned, so the lambdas hold copies of what they
        // send, not references.
        QMetaObject::invokeMethod(&runner_, std::forward<F>(f), Qt::QueuedConnection);
    }
    TestRunner &runner_;
};

TestRunner::TestRunner(device::DeviceLibrary &device, const PerfCounter &counter, QObject *parent)
    : QObject(parent), device_(device), counter_(counter)
{
    qRegisterMetaType<StepResult>();
    qRegisterMetaType<BoardTestResult>();
}

TestRunner::~TestRunner()
{
    // The thread uses this object's members, so it must end before they go; cancelling first
    // shortens the wait.
    cancel();
    if (thread_)
        thread_->wait();
}

void TestRunner::start(const Plan &plan, const RunInfo &info)
{
    if (running())
        return;
    // Cleared before the thread starts, or a cancel of an earlier run would stop this one.
    cancelled_ = false;
    fraction_ = 0;
    thread_ = QThread::create([this, plan, info] {
        Relay relay(*this);
        BoardTestResult result = runBoardTest(plan, info, device_, counter_, relay,
                                              [this] { return cancelled_.load(); });
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)] { ended(result); }, Qt::QueuedConnection);
    });
    thread_->start();
}

void TestRunner::ended(const BoardTestResult &result)
{
    // Queued by the thread's last statement, this can arrive while the thread is still returning,
    // and a running QThread must not be deleted.
    thread_->wait();
    delete thread_;
    // Cleared before finished() is emitted, so a slot on it can start the next run.
    thread_ = nullptr;
    emit finished(result);
}

void TestRunner::wait()
{
    if (!thread_)
        return;
    thread_->wait();
    // The end was queued by the thread: deliver it, and what came before it, now.
    QCoreApplication::sendPostedEvents(this);
}

} // namespace board_test_window
