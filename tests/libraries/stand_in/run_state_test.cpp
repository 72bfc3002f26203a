// Starting, ending and closing: which calls end a run and where the next one begins.
#include "ring_helpers.h"
#include "virtual_clock.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

namespace vortaq::testing {
namespace {

class RunStateTest : public ::testing::Test {
protected:
    void startAndRead(uint32_t scans)
    {
        ASSERT_EQ(startRing(model, block, 30722).code, kOk);
        ASSERT_EQ(readScans(model, block, scans, 3).code, kOk);
    }
    // Consumes the scan it looks at, so a second call would see the next step.
    long nextStep() { return sawtoothStep(readScans(model, block, 1, 3).volts[2]); }

    VirtualClock clock;
    DeviceModel model{clock};
    Block block = blockFor(0, 2);
};

// The status starts at 77 so that a 0 proves it was written. The run is gone after the first call:
// both a read and a second end answer kNotReady.
TEST_F(RunStateTest, EndStopsTheRunAndReportsAQuietStatus)
{
    startAndRead(10);
    uint32_t status = 77;
    EXPECT_EQ(model.endRing(kSelector, &status), kOk);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(readScans(model, block, 1, 3).code, kNotReady);
    EXPECT_EQ(model.endRing(kSelector, nullptr), kNotReady);
}

// The second pass starts a new run straight after the close, so closing must leave the device
// ready to start again.
TEST_F(RunStateTest, CloseDeviceEndsARunByIndexOrSelector)
{
    for (const uint32_t index : {0u, kSelector}) {
        startAndRead(10);
        EXPECT_EQ(model.closeDevice(index), kOk);
        EXPECT_FALSE(model.state().running);
        EXPECT_EQ(readScans(model, block, 1, 3).code, kNotReady);
    }
}

TEST_F(RunStateTest, CloseDeviceWithoutRunSucceeds)
{
    EXPECT_EQ(model.closeDevice(0), kOk);
}

// Step 10 follows the ten scans already read, so the refused closes neither ended the run nor
// consumed anything.
TEST_F(RunStateTest, ClosingOtherIndexesLeavesTheRunOn)
{
    startAndRead(10);
    for (uint32_t index = 1; index < 32; ++index)
        EXPECT_EQ(model.closeDevice(index), kNoSuchDevice) << index;
    EXPECT_EQ(nextStep(), 10);
}

// The pause of 3 s covers some 92000 scan periods. If the new run kept the old start time, its ten
// scans would be due at once; instead they complete 9 periods after the restart.
TEST_F(RunStateTest, ANewRunStartsAtScanZeroAndItsOwnStartTime)
{
    startAndRead(100);
    ASSERT_EQ(model.endRing(kSelector, nullptr), kOk);
    clock.advance(3s);
    const Nanos restart = clock.now();
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    const Read read = readScans(model, block, 10, 3);
    EXPECT_EQ(sawtoothStep(read.volts[2]), 0);
    EXPECT_EQ(clock.now() - restart, 32500ns * 9);
}

TEST_F(RunStateTest, OneDeviceAnswersAtIndexZero)
{
    EXPECT_EQ(model.devices(), 1u);
}

// The mask, latches and a DAC are first made nonzero, so the zeros read afterwards come from
// powerUp and not from the initial state.
TEST_F(RunStateTest, PowerUpEndsTheRunAndClearsOutputs)
{
    startAndRead(10);
    const uint32_t ones = 0xFFFFFFFF;
    const uint8_t mask = 0x0F;
    ASSERT_EQ(model.configureDigital(kSelector, &mask, nullptr, &ones, 0, 0, 0), kOk);
    ASSERT_EQ(model.writeDac(kSelector, 1, 999), kOk);
    model.powerUp();
    const ModelState state = model.state();
    EXPECT_FALSE(state.running);
    EXPECT_EQ(state.outputMask, 0);
    EXPECT_EQ(state.latches, 0u);
    EXPECT_EQ(state.dacCounts[1], 0);
}

} // namespace
} // namespace vortaq::testing
