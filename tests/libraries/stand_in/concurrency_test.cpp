// Calls from several threads: one lock, released while a read waits.
#include "ring_helpers.h"
#include "virtual_clock.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vortaq::testing {
namespace {

// Channel 2 carries the sawtooth, whose step equals the scan number within a run. Both readers
// together take 2 x 200 x 64 = 25600 scans, fewer than the 65536 steps of one tooth, so each scan
// has a step of its own.
TEST(ConcurrencyTest, TwoReadersShareTheScansWithoutLossOrRepeat)
{
    VirtualClock clock;
    DeviceModel model(clock);
    Block block = blockFor(0, 2);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    constexpr int kReads = 200;
    constexpr uint32_t kScans = 64;
    std::vector<long> steps[2];
    // Each read may wait longer than both readers' scans take on the clock: one reader may run
    // through all of its reads while the other is descheduled inside one.
    constexpr double kTimeout = 2.0 * 2 * kReads * kScans / 30722;
    auto reader = [&](std::vector<long> &seen) {
        Block own = block;
        for (int i = 0; i < kReads; ++i) {
            const Read read = readScans(model, own, kScans, 3, kTimeout);
            // A failed read leaves this reader's list short, which the size check after the joins
            // reports.
            if (read.code != kOk)
                return;
            for (uint32_t s = 0; s < kScans; ++s)
                seen.push_back(sawtoothStep(read.volts[s * 3 + 2]));
        }
    };
    std::thread first(reader, std::ref(steps[0]));
    std::thread second(reader, std::ref(steps[1]));
    first.join();
    second.join();

    // Which reader got which scan is left open. Once sorted, the steps must run 0, 1, 2 and so on:
    // a repeated 5 would put 5 at index 6, and a lost one would put 6 at index 5.
    std::vector<long> all = steps[0];
    all.insert(all.end(), steps[1].begin(), steps[1].end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), std::size_t{2 * kReads * kScans});
    for (std::size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], static_cast<long>(i));
}

// Time moves only when the test says so; a sleeper waits for it.
class SteppedClock final : public Clock {
public:
    Nanos now() const override
    {
        const std::lock_guard lock(mutex_);
        return now_;
    }
    void sleepUntil(Nanos t) override
    {
        // The sleeper is counted before the wait gives up the mutex, so waitForSleeper returns
        // only once the thread is really waiting. A time already reached returns without releasing
        // the mutex and is never seen as a sleeper.
        std::unique_lock lock(mutex_);
        ++sleepers_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return now_ >= t; });
        --sleepers_;
    }
    void waitForSleeper()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return sleepers_ > 0; });
    }
    void advance(Nanos d)
    {
        // Sleepers and waitForSleeper share one condition variable, so everyone is woken and
        // rechecks their own condition.
        const std::lock_guard lock(mutex_);
        now_ += d;
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Nanos now_{0};
    int sleepers_ = 0;
};

// 6144 scans take 0.2 s and the clock stands still, so the read must sleep. A lock held through
// that sleep would hang the calls below, since time moves on only after them.
TEST(ConcurrencyTest, AWaitingReadBlocksNoOtherCallAndSeesItsRunEnd)
{
    SteppedClock clock;
    DeviceModel model(clock);
    Block block = blockFor(0, 2);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    uint32_t code = 0;
    std::thread reader([&] { code = readScans(model, block, 6144, 3).code; });
    clock.waitForSleeper();

    uint32_t levels = 0;
    EXPECT_EQ(model.writeDac(kSelector, 0, 1), kOk);
    EXPECT_EQ(model.readDigital(kSelector, &levels), kOk);
    EXPECT_EQ(model.closeDevice(0), kOk);
    clock.advance(std::chrono::seconds(1));
    reader.join();
    EXPECT_EQ(code, kNotReady);
}

// One second gives the new run about 30722 scans, plenty for the old read's 6144. It must still
// fail, and the new run's first scan must still be step 0, which shows that none were taken.
TEST(ConcurrencyTest, AWaitingReadDoesNotTakeScansOfANewRun)
{
    SteppedClock clock;
    DeviceModel model(clock);
    Block block = blockFor(0, 2);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    uint32_t code = 0;
    std::thread reader([&] { code = readScans(model, block, 6144, 3).code; });
    clock.waitForSleeper();
    ASSERT_EQ(model.endRing(kSelector, nullptr), kOk);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    clock.advance(std::chrono::seconds(1));
    reader.join();
    EXPECT_EQ(code, kNotReady);
    EXPECT_EQ(sawtoothStep(readScans(model, block, 1, 3).volts[2]), 0);
}

TEST(ConcurrencyTest, AStalledReadBlocksNoOtherCallAndSeesItsRunEnd)
{
    SteppedClock clock;
    DeviceModel model(clock);
    model.setStall({1, 1000});
    Block block = blockFor(0, 2);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    clock.advance(std::chrono::seconds(1)); // the read's scans are due: only the stall waits
    uint32_t code = 0;
    std::thread reader([&] { code = readScans(model, block, 10, 3).code; });
    clock.waitForSleeper();

    // These calls run during the stall, and the read has to notice afterwards that its run was
    // replaced.
    EXPECT_EQ(model.writeDac(kSelector, 0, 1), kOk);
    EXPECT_EQ(model.endRing(kSelector, nullptr), kOk);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    clock.advance(std::chrono::seconds(1));
    reader.join();
    EXPECT_EQ(code, kNotReady);
}

} // namespace
} // namespace vortaq::testing
