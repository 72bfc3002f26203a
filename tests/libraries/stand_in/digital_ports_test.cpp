// The four digital ports: output mask, latches, the counter on port A and pull-ups.
#include "ring_helpers.h"
#include "virtual_clock.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <string>

namespace vortaq::testing {
namespace {

// Each word holds port A in its lowest byte and port D in its highest. A set mask bit makes that
// port an output, bit 0 being port A.
class DigitalPortsTest : public ::testing::Test {
protected:
    uint32_t configure(uint8_t mask, const uint32_t *data)
    {
        return model.configureDigital(kSelector, &mask, nullptr, data, 0, 0, 0);
    }
    uint32_t levels()
    {
        // A start value no test expects, so a call that reports success without writing the word
        // is caught.
        uint32_t word = 0xDEADBEEF;
        EXPECT_EQ(model.readDigital(kSelector, &word), kOk);
        return word;
    }
    uint32_t write(uint32_t word) { return model.writeDigital(kSelector, &word); }

    VirtualClock clock;
    DeviceModel model{clock};
};

// Mask 0x05 makes ports A and C outputs: they read their latches 0x11 and 0x33, while B and D read
// 0xFF, giving 0xFF33FF11.
struct MaskCase {
    uint8_t mask;
    uint32_t levels; // with latches 0x44332211 and port A's counter at 0x05
};

void PrintTo(const MaskCase &c, std::ostream *out)
{
    *out << "mask " << int(c.mask);
}

class OutputMaskTest : public DigitalPortsTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(OutputMaskTest, OutputPortsReadTheirLatchInputsTheFixture)
{
    const uint32_t latches = 0x44332211;
    // Five half-second steps bring the counter to 5.
    clock.advance(2500ms);
    ASSERT_EQ(configure(GetParam().mask, &latches), kOk);
    EXPECT_EQ(levels(), GetParam().levels);
}

INSTANTIATE_TEST_SUITE_P(Masks, OutputMaskTest,
                         ::testing::Values(MaskCase{0x00, 0xFFFFFF05}, MaskCase{0x01, 0xFFFFFF11},
                                           MaskCase{0x02, 0xFFFF2205}, MaskCase{0x04, 0xFF33FF05},
                                           MaskCase{0x08, 0x44FFFF05}, MaskCase{0x05, 0xFF33FF11},
                                           MaskCase{0x0A, 0x44FF2205}, MaskCase{0x0E, 0x44332205},
                                           MaskCase{0x0F, 0x44332211}),
                         [](const auto &info) { return "Mask" + std::to_string(info.param.mask); });

// The count is the number of whole half seconds, modulo 256: 127999 ms gives 255, and 128 s gives
// 256, which wraps to 0.
TEST_F(DigitalPortsTest, PortACounterStepsTwiceASecondFromPowerUp)
{
    const struct {
        Nanos at;
        uint32_t portA;
    } cases[] = {{0ms, 0}, {499ms, 0}, {500ms, 1}, {1500ms, 3}, {127999ms, 255}, {128s, 0}};
    const Nanos powerUp = clock.now();
    for (const auto &c : cases) {
        // Advances by the difference to the wanted time, so the cases must stay in ascending
        // order.
        clock.advance(powerUp + c.at - clock.now());
        EXPECT_EQ(levels(), 0xFFFFFF00 | c.portA) << c.at.count();
    }
}

// Only port A can show the change to input, because the other ports read 0xFF either way. Its
// counter reads 0 as no time has passed, and the latch reappears once it is an output again.
TEST_F(DigitalPortsTest, ConfigureWithoutDataKeepsTheLatches)
{
    const uint32_t ones = 0xFFFFFFFF;
    ASSERT_EQ(configure(0x0F, &ones), kOk);
    ASSERT_EQ(configure(0x00, nullptr), kOk);
    EXPECT_EQ(levels(), 0xFFFFFF00);
    ASSERT_EQ(configure(0x0F, nullptr), kOk);
    EXPECT_EQ(levels(), 0xFFFFFFFF);
}

TEST_F(DigitalPortsTest, WritesReachOutputsAndWaitInTheLatchOfInputs)
{
    ASSERT_EQ(configure(0x01, nullptr), kOk);
    ASSERT_EQ(write(0xAABBCCF7), kOk);
    EXPECT_EQ(levels(), 0xFFFFFFF7);
    ASSERT_EQ(configure(0x0F, nullptr), kOk);
    EXPECT_EQ(levels(), 0xAABBCCF7);
}

// After one second port A reads 2 from its counter rather than the 0x78 just written.
TEST_F(DigitalPortsTest, PowerUpLeavesEveryPortAnInput)
{
    clock.advance(1s);
    const uint32_t latches = 0x12345678;
    ASSERT_EQ(write(latches), kOk);
    EXPECT_EQ(levels(), 0xFFFFFF02);
}

TEST_F(DigitalPortsTest, DigitalPortsWorkWhileARunIsOn)
{
    Block block = blockFor(0, 2);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    const uint32_t latches = 0x0000005A;
    ASSERT_EQ(configure(0x01, &latches), kOk);
    // Only port A is an output here, so the check is limited to its byte.
    EXPECT_EQ(levels() & 0xFF, 0x5Au);
    EXPECT_EQ(readScans(model, block, 10, 3).code, kOk);
}

} // namespace
} // namespace vortaq::testing
