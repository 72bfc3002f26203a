// The test control through the exported functions: failures that have no effect.
#include "library_helpers.h"
#include "vortaq_test_control.h"

#include <vortaq/vortaq.h>

#include <gtest/gtest.h>

#include <vector>

namespace vortaq::testing {
namespace {

// Arms failures with VORTAQ_Test_FailNext and checks that the failing call returns the given code
// and leaves everything else as it was. Each test then makes the same call, or a related one,
// without the failure, to show that no scan was consumed, no run started and no latch changed. The
// fixture resets the library before and after each test, since armed failures and a run in
// progress are state of the library that would carry over into the next test.
class LibraryControlTest : public ::testing::Test {
protected:
    void SetUp() override { VORTAQ_Test_Reset(); }
    void TearDown() override { VORTAQ_Test_Reset(); }

    uint32_t start()
    {
        uint32_t size = 21;
        // Set again for each start, because a successful start overwrites it with the rate it
        // really uses.
        rate = 30722;
        return ADC_FullStartRing(kFirstDevice, block.data(), &size, ":NONE:", &rate, 0x4000000, 6);
    }

    std::array<uint8_t, 21> block = programBlock(2);
    double rate = 0;
};

TEST_F(LibraryControlTest, InjectedReadTimeOutsConsumeNothing)
{
    ASSERT_EQ(start(), 0u);
    ASSERT_EQ(VORTAQ_Test_FailNext("ADC_ReadData", 2, 1460), 0u);
    // 55.0 is a filler that shows whether a failed read wrote into the buffer.
    std::vector<double> volts(4 * 3, 55.0);
    for (int i = 0; i < 2; ++i) {
        uint32_t scans = 4;
        EXPECT_EQ(ADC_ReadData(kFirstDevice, block.data(), &scans, volts.data(), 0.4), 1460u);
        EXPECT_EQ(scans, 4u);
        EXPECT_EQ(volts, std::vector<double>(4 * 3, 55.0));
    }
    uint32_t scans = 4;
    ASSERT_EQ(ADC_ReadData(kFirstDevice, block.data(), &scans, volts.data(), 0.4), 0u);
    // Element 2 is channel 2 of the first scan. Step 0 means this read begins at the very start of
    // the run, so the two failed reads took nothing.
    EXPECT_EQ(sawtoothStep(volts[2]), 0);
}

TEST_F(LibraryControlTest, InjectedStartFailureStartsNothing)
{
    ASSERT_EQ(VORTAQ_Test_FailNext("ADC_FullStartRing", 1, 87), 0u);
    EXPECT_EQ(start(), 87u);
    EXPECT_EQ(rate, 30722);
    // Ending gives 21 when no run is on, which proves that the failed start left none behind.
    EXPECT_EQ(ADC_BulkContinuousEnd(kFirstDevice, nullptr), 21u);
    EXPECT_EQ(start(), 0u);
    EXPECT_EQ(ADC_BulkContinuousEnd(kFirstDevice, nullptr), 0u);
}

TEST_F(LibraryControlTest, InjectedDigitalWriteLeavesTheLatches)
{
    const uint8_t mask = 0x0F;
    const uint32_t ones = 0xFFFFFFFF;
    ASSERT_EQ(DIO_ConfigureMasked(kFirstDevice, &mask, nullptr, &ones, 0, 0, 0), 0u);
    ASSERT_EQ(VORTAQ_Test_FailNext("DIO_WriteAll", 1, 21), 0u);
    const uint32_t zero = 0;
    EXPECT_EQ(DIO_WriteAll(kFirstDevice, &zero), 21u);
    uint32_t levels = 0;
    EXPECT_EQ(DIO_ReadAll(kFirstDevice, &levels), 0u);
    EXPECT_EQ(levels, 0xFFFFFFFFu);
}

TEST_F(LibraryControlTest, InjectedDeviceListIsReturnedAsTheMask)
{
    EXPECT_EQ(GetDevices(), 1u);
    // This function has no error code to return, so the injected value takes the place of the
    // device mask.
    ASSERT_EQ(VORTAQ_Test_FailNext("GetDevices", 1, 0), 0u);
    EXPECT_EQ(GetDevices(), 0u);
    EXPECT_EQ(GetDevices(), 1u);
}

TEST_F(LibraryControlTest, UnknownFunctionNamesAreRefused)
{
    EXPECT_EQ(VORTAQ_Test_FailNext(nullptr, 1, 87), 87u);
    EXPECT_EQ(VORTAQ_Test_FailNext("VORTAQ_Test_Reset", 1, 87), 87u);
    EXPECT_EQ(VORTAQ_Test_FailNext("dacdirect", 1, 87), 87u);
    EXPECT_EQ(DACDirect(kFirstDevice, 0, 1), 0u);
}

TEST_F(LibraryControlTest, InjectedReadsDoNotCountTowardsTheStall)
{
    VORTAQ_Test_RingScans(5000);
    VORTAQ_Test_Stall(1, 300); // some 9230 scans come due meanwhile
    ASSERT_EQ(start(), 0u);
    ASSERT_EQ(VORTAQ_Test_FailNext("ADC_ReadData", 1, 1460), 0u);
    std::vector<double> volts(10 * 3);
    uint32_t scans = 10;
    EXPECT_EQ(ADC_ReadData(kFirstDevice, block.data(), &scans, volts.data(), 0.4), 1460u);
    // The injected read is not counted, so this one is the first read for the stall and gets the
    // overrun. Had it been counted, the stall would have been used up.
    EXPECT_EQ(ADC_ReadData(kFirstDevice, block.data(), &scans, volts.data(), 0.4), 111u);
}

TEST_F(LibraryControlTest, ResetDisarmsAndEndsTheRun)
{
    ASSERT_EQ(start(), 0u);
    // Five failures are armed and none is used, so the success after the reset shows that the rest
    // were dropped.
    ASSERT_EQ(VORTAQ_Test_FailNext("DACDirect", 5, 1167), 0u);
    VORTAQ_Test_Reset();
    EXPECT_EQ(DACDirect(kFirstDevice, 1, 1), 0u);
    EXPECT_EQ(ADC_BulkContinuousEnd(kFirstDevice, nullptr), 21u);
}

} // namespace
} // namespace vortaq::testing
