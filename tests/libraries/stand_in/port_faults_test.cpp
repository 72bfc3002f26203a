// Port A's wiring faults as DIO reads show them: stuck pins and two pins shorted together.
#include "board_helpers.h"

namespace vortaq::testing {
namespace {

struct PortCase {
    const char *faults;
    uint8_t outputMask;
    uint32_t latches;
    uint32_t levels; // with port A's counter at 0x04
};

void PrintTo(const PortCase &c, std::ostream *out)
{
    *out << '"' << c.faults << "\" mask " << int(c.outputMask) << " latches " << c.latches;
}

class PortFaultsTest : public BoardTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortFaultsTest, PinsReadAsWired)
{
    const PortCase c = GetParam();
    set(c.faults);
    clock.advance(std::chrono::seconds(2));
    ASSERT_EQ(model.configureDigital(kSelector, &c.outputMask, nullptr, &c.latches, 0, 0, 0), kOk);
    uint32_t levels = 0;
    ASSERT_EQ(model.readDigital(kSelector, &levels), kOk);
    EXPECT_EQ(levels, c.levels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortFaultsTest,
    ::testing::Values(
        PortCase{"", 0x00, 0, 0xFFFFFF04}, PortCase{"", 0x01, 0x5B, 0xFFFFFF5B},
        PortCase{"portA.stuck0=1", 0x00, 0, 0xFFFFFF05},
        PortCase{"portA.stuck2=0", 0x00, 0, 0xFFFFFF00},
        PortCase{"portA.stuck7=1;portA.stuck0=0", 0x01, 0x5B, 0xFFFFFFDA},
        PortCase{"portA.stuck3=1;portA.stuck3=0", 0x01, 0xFF, 0xFFFFFFF7},
        PortCase{"portA.stuck0=0", 0x0F, 0x11223301, 0x11223300}, // other ports untouched
        PortCase{"portA.short=2-5", 0x01, 0x04, 0xFFFFFF00},      // one high, one low: low
        PortCase{"portA.short=2-5", 0x01, 0x20, 0xFFFFFF00},
        PortCase{"portA.short=2-5", 0x01, 0x24, 0xFFFFFF24}, // both high stay high
        PortCase{"portA.short=2-5", 0x01, 0xDB, 0xFFFFFFDB}, // both low stay low
        PortCase{"portA.short=2-5", 0x0F, 0xAABBCC24, 0xAABBCC24},
        PortCase{"portA.short=2-5", 0x00, 0x20, 0xFFFFFF04}, // only when port A drives
        PortCase{"portA.short=2-3", 0x00, 0x00, 0xFFFFFF04},
        PortCase{"portA.short=1-2;portA.short=3-4", 0x01, 0x02, 0xFFFFFF02}, // the last short
        PortCase{"portA.short=1-2;portA.short=3-4", 0x01, 0x08, 0xFFFFFF00},
        PortCase{"portA.short=0-1;portA.stuck1=1", 0x01, 0x01, 0xFFFFFF02}));

TEST_F(BoardTest, PowerUpKeepsPortFaultsAndClearingMendsThem)
{
    set("portA.stuck4=1");
    model.powerUp();
    uint32_t levels = 0;
    ASSERT_EQ(model.readDigital(kSelector, &levels), kOk);
    EXPECT_EQ(levels, 0xFFFFFF10u);
    set("");
    ASSERT_EQ(model.readDigital(kSelector, &levels), kOk);
    EXPECT_EQ(levels, 0xFFFFFF00u);
}

} // namespace
} // namespace vortaq::testing
