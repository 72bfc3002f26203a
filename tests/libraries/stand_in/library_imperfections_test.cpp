// An imperfect board through the exported functions: the test control and the environment.
#include "library_helpers.h"
#include "vortaq_test_control.h"

#include <vortaq/vortaq.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace vortaq::testing {
namespace {

// Checks that a fault list changes what the exported functions measure, whether it is set by
// VORTAQ_Test_SetImperfections or read from this environment variable at a reset. loopback drives
// both DACs and reads them back on channels 0 and 1 in a short run, and portA drives zeros and
// reads the pins, so a fault shows as a difference from the perfect 49152, 32768 or 0x00. The
// fixture clears the variable before it resets, because the reset would otherwise load the list
// again.
constexpr const char *kVariable = "VORTAQ_IMPERFECTIONS";

class LibraryImperfectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv(kVariable);
        VORTAQ_Test_Reset();
    }
    void TearDown() override
    {
        unsetenv(kVariable);
        VORTAQ_Test_Reset();
    }

    // The codes of channels 0 and 1 in the first scan of a run, with both DACs at `counts`.
    std::array<long, 2> loopback(uint16_t counts)
    {
        // EXPECT is used in this helper because the ASSERT macros need a function that returns
        // void.
        EXPECT_EQ(DACDirect(kFirstDevice, 0, counts), 0u);
        EXPECT_EQ(DACDirect(kFirstDevice, 1, counts), 0u);
        auto block = programBlock(1);
        uint32_t size = 21;
        double rate = 30722;
        EXPECT_EQ(
            ADC_FullStartRing(kFirstDevice, block.data(), &size, ":NONE:", &rate, 0x4000000, 6),
            0u);
        std::vector<double> volts(2);
        uint32_t scans = 1;
        EXPECT_EQ(ADC_ReadData(kFirstDevice, block.data(), &scans, volts.data(), 0.4), 0u);
        EXPECT_EQ(ADC_BulkContinuousEnd(kFirstDevice, nullptr), 0u);
        return {sawtoothStep(volts[0]), sawtoothStep(volts[1])};
    }
    // Port A driving 0x00.
    uint32_t portA()
    {
        // Only port A is an output, and only its eight bits are returned, so the other ports
        // cannot affect the result.
        const uint8_t mask = 0x01;
        const uint32_t zero = 0;
        EXPECT_EQ(DIO_ConfigureMasked(kFirstDevice, &mask, nullptr, &zero, 0, 0, 0), 0u);
        uint32_t levels = 0;
        EXPECT_EQ(DIO_ReadAll(kFirstDevice, &levels), 0u);
        return levels & 0xFF;
    }
};

using Codes = std::array<long, 2>;

TEST_F(LibraryImperfectionsTest, SetByFunctionAndClearedByAnEmptyList)
{
    EXPECT_EQ(loopback(65535), (Codes{49152, 49152}));
    ASSERT_EQ(VORTAQ_Test_SetImperfections("in0.offset=3;in1.gain=0.001;portA.stuck5=1"), 0u);
    // The gain acts on the distance from 32768, the code for 0 V: 49152 is 16384 above it, and
    // 0.001 of that is 16, giving 49168. The offset simply adds 3 to channel 0.
    EXPECT_EQ(loopback(65535), (Codes{49155, 49168}));
    EXPECT_EQ(portA(), 0x20u);
    ASSERT_EQ(VORTAQ_Test_SetImperfections(""), 0u);
    EXPECT_EQ(loopback(65535), (Codes{49152, 49152}));
    EXPECT_EQ(portA(), 0x00u);
}

TEST_F(LibraryImperfectionsTest, MalformedListsGive87AndChangeNothing)
{
    ASSERT_EQ(VORTAQ_Test_SetImperfections("in0.offset=3;portA.stuck1=1"), 0u);
    const char *malformed[] = {
        nullptr,
        "in0.offset=x",
        "in0.offset=3;in16.gain=0.1",
        "loop0=broken;bogus",
        "in0.offset=3 ",
        "in0.missing=1,,",
        "portA.short=2-2",
        "IN0.offset=1",
        "out0.noise=-1",
        "in1.dnl=1",
        "in1.sine=0",
        "portA.stuck1",
    };
    for (const char *faults : malformed)
        EXPECT_EQ(VORTAQ_Test_SetImperfections(faults), 87u) << (faults ? faults : "null");
    // The faults set before the loop are still in force, so a refused list neither replaces nor
    // clears the current one.
    EXPECT_EQ(loopback(65535), (Codes{49155, 49152}));
    EXPECT_EQ(portA(), 0x02u);
}

TEST_F(LibraryImperfectionsTest, TheEnvironmentTakesEffectAtReset)
{
    setenv(kVariable, "in1.offset=-4;portA.stuck6=1;loop0=broken", 1);
    VORTAQ_Test_Reset();
    // With loop 0 broken, channel 0 reads 0 V although its DAC is at full scale, while channel 1
    // still follows its DAC and is 4 codes low.
    EXPECT_EQ(loopback(65535), (Codes{32768, 49148}));
    EXPECT_EQ(portA(), 0x40u);
    unsetenv(kVariable);
    VORTAQ_Test_Reset();
    EXPECT_EQ(loopback(65535), (Codes{49152, 49152}));
    EXPECT_EQ(portA(), 0x00u);
}

TEST_F(LibraryImperfectionsTest, ResetReplacesWhatTheFunctionSetWithTheEnvironment)
{
    ASSERT_EQ(VORTAQ_Test_SetImperfections("in0.offset=3"), 0u);
    setenv(kVariable, "in1.offset=2", 1);
    VORTAQ_Test_Reset();
    // Both DACs at 0 counts give 32768. The offset of 3 is gone from channel 0 and only the
    // variable's offset of 2 remains.
    EXPECT_EQ(loopback(0), (Codes{32768, 32770}));
}

TEST_F(LibraryImperfectionsTest, AMalformedVariableIsAPerfectBoard)
{
    ASSERT_EQ(VORTAQ_Test_SetImperfections("in0.offset=3"), 0u);
    setenv(kVariable, "in1.offset=2;in1.offset", 1);
    VORTAQ_Test_Reset();
    // Neither the earlier offset of 3 nor the valid first item of the variable is left.
    EXPECT_EQ(loopback(0), (Codes{32768, 32768}));
}

} // namespace
} // namespace vortaq::testing
