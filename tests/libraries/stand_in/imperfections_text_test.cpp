// The fault list of an imperfect board: what each item sets, and what makes a fault list malformed.
#include "imperfections_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace vortaq {
namespace {

// Checks how a text list of faults becomes a board, by comparing what imperfectionsOf returns with
// a board built by hand. In the first table each list is paired with a function that turns a
// default Imperfections into the expected one; a second table holds lists that must give no board
// at all. manyMissingCodes builds lists on both sides of the limit of 64 codes. The last tests
// pass the list through the environment variable, which belongs to the whole process, so their
// fixture clears it before and after each test.
struct FaultsCase {
    const char *faults;
    std::function<void(Imperfections &)> expect; // from a perfect board
};

TEST(ImperfectionsTextTest, EachItemSetsItsProperty)
{
    const FaultsCase cases[] = {
        {"", [](Imperfections &) {}},
        {";;", [](Imperfections &) {}},
        {"in3.gain=0.0005", [](Imperfections &b) { b.inputs[3].gain = 0.0005; }},
        {"in0.gain=-.25", [](Imperfections &b) { b.inputs[0].gain = -0.25; }},
        {"in1.gain=1", [](Imperfections &b) { b.inputs[1].gain = 1; }},
        {"in1.gain=-0.9375", [](Imperfections &b) { b.inputs[1].gain = -0.9375; }},
        {"in15.offset=-2.5", [](Imperfections &b) { b.inputs[15].offset = -2.5; }},
        {"in1.bow2=3", [](Imperfections &b) { b.inputs[1].bow2 = 3; }},
        {"in2.bow3=-1.5;", [](Imperfections &b) { b.inputs[2].bow3 = -1.5; }},
        {"in4.noise=0.7", [](Imperfections &b) { b.inputs[4].noise = 0.7; }},
        {"in5.dnl=0.25", [](Imperfections &b) { b.inputs[5].dnl = 0.25; }},
        {"in6.missing=40000,7,7,65534",
         [](Imperfections &b) {
             // The list 40000,7,7,65534 comes out ascending with the duplicate 7 dropped, so four
             // numbers leave a count of 3.
             b.inputs[6].missing[0] = 7;
             b.inputs[6].missing[1] = 40000;
             b.inputs[6].missing[2] = 65534;
             b.inputs[6].missingCount = 3;
         }},
        {"in7.sine=12.5",
         [](Imperfections &b) {
             // The frequency is kept as an exact fraction, not a rounded double: 12.5 has one
             // decimal, so it becomes 125 over 10.
             b.inputs[7].sine = {125, 10};
         }},
        {"in7.sine=408.935546875",
         [](Imperfections &b) {
             // Nine decimals give a denominator of 1000000000. The malformed table has a value
             // with ten decimals, which is refused.
             b.inputs[7].sine = {408935546875, 1000000000};
         }},
        {"in0.sine=250",
         [](Imperfections &b) {
             b.inputs[0].sine = {250, 1};
         }},
        {"out0.gain=0.001", [](Imperfections &b) { b.outputs[0].gain = 0.001; }},
        {"out1.offset=-1.2", [](Imperfections &b) { b.outputs[1].offset = -1.2; }},
        {"out0.bow2=2", [](Imperfections &b) { b.outputs[0].bow2 = 2; }},
        {"out1.bow3=-3", [](Imperfections &b) { b.outputs[1].bow3 = -3; }},
        {"out0.noise=0.5", [](Imperfections &b) { b.outputs[0].noise = 0.5; }},
        {"loop1=broken", [](Imperfections &b) { b.loopBroken[1] = true; }},
        {"portA.stuck7=1;portA.stuck0=0",
         [](Imperfections &b) {
             // The first byte marks the stuck pins and the second their levels: pins 7 and 0 give
             // 0x81, and only pin 7 is stuck high, giving 0x80.
             b.portA = {0x81, 0x80, 0};
         }},
        {"portA.stuck3=1;portA.stuck3=0",
         [](Imperfections &b) {
             // The later item wins for the same pin: bit 3 stays marked in the first byte, but its
             // level bit is cleared again.
             b.portA = {0x08, 0x00, 0};
         }},
        {"portA.short=5-2", [](Imperfections &b) { b.portA.shortedPins = 0x24; }},
        {"portA.short=0-1;portA.short=6-7", [](Imperfections &b) { b.portA.shortedPins = 0xC0; }},
        {"in3.gain=0.1;in3.offset=2;in3.gain=0.2",
         [](Imperfections &b) {
             // Repeating a property replaces its value, while the offset set between the two gains
             // is kept.
             b.inputs[3].gain = 0.2;
             b.inputs[3].offset = 2;
         }},
        {"in9.missing=1,2;in9.missing=3",
         [](Imperfections &b) {
             // A second missing list replaces the first instead of adding to it, so codes 1 and 2
             // are gone and the count is 1.
             b.inputs[9].missing[0] = 3;
             b.inputs[9].missingCount = 1;
         }},
        {"in0.gain=0.5;in0.offset=-65536;out0.offset=10000;out1.noise=10000",
         [](Imperfections &b) {
             b.inputs[0].gain = 0.5;
             // The extremes -65536 for an input and 10000 for an output are still accepted; one
             // step further, 65537 and 10001, is in the malformed table.
             b.inputs[0].offset = -65536;
             b.outputs[0].offset = 10000;
             b.outputs[1].noise = 10000;
         }},
    };
    for (const auto &c : cases) {
        Imperfections expected;
        c.expect(expected);
        const auto board = imperfectionsOf(c.faults);
        // Has to stop the test on failure, because the next lines dereference board.
        ASSERT_TRUE(board) << c.faults;
        EXPECT_EQ(*board, expected) << c.faults;
        // perfect() must agree with equality to a default board, which among these lists holds for
        // the empty one and the one of bare semicolons.
        EXPECT_EQ(board->perfect(), expected == Imperfections{}) << c.faults;
    }
}

std::string manyMissingCodes(int count)
{
    // Code 0 is written here and the loop adds 1 to count - 1, so a count of 3 gives
    // "in0.missing=0,1,2". A count below 1 still gives code 0.
    std::string faults = "in0.missing=0";
    for (int code = 1; code < count; ++code)
        faults += "," + std::to_string(code);
    return faults;
}

TEST(ImperfectionsTextTest, SixtyFourMissingCodesFitOneChannel)
{
    const auto board = imperfectionsOf(manyMissingCodes(64));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->inputs[0].missingCount, 64u);
    // The codes are 0 to 63 in order, so the last slot holds 63.
    EXPECT_EQ(board->inputs[0].missing[63], 63);
}

TEST(ImperfectionsTextTest, AnythingElseMakesTheWholeListMalformed)
{
    // Must outlive the table below, which keeps only a pointer to its characters. One code more
    // than the 64 that fit makes the list malformed.
    const std::string tooMany = manyMissingCodes(65);
    const char *cases[] = {
        "in3.gain",
        "in3.gain=",
        "=1",
        "in3",
        "in3.=1",
        ".gain=1",
        "in3..gain=0.1",
        "in16.gain=0.1",
        "in.gain=0.1",
        "in-1.gain=0.1",
        "inx.gain=0.1",
        "out2.gain=0.1",
        "portB.stuck1=1",
        "porta.stuck1=1",
        "in3.Gain=0.1",
        "in3.gains=0.1",
        "out0.missing=5",
        "out0.dnl=0.5",
        "out0.sine=5",
        "in3.gain=abc",
        "in3.gain=1e-3",
        "in3.gain=+0.1",
        "in3.gain= 0.1",
        "in3.gain=0.1 ",
        "in3.gain=0x1",
        "in3.gain=0,1",
        "in3.gain=inf",
        "in3.gain=nan",
        "in3.gain=-1",
        "in3.gain=1.01",
        "in0.offset=65537",
        "in0.bow2=-70000",
        "in0.noise=-0.5",
        "out0.offset=10001",
        "out1.noise=-1",
        "in0.dnl=0",
        "in0.dnl=1",
        "in0.dnl=-0.1",
        "in0.missing=",
        "in0.missing=65535",
        "in0.missing=65536",
        "in0.missing=-1",
        "in0.missing=1,,2",
        "in0.missing=1,",
        "in0.missing=1.5",
        tooMany.c_str(),
        "in0.sine=0",
        "in0.sine=-5",
        "in0.sine=5000000.1",
        "in0.sine=1.0000000001",
        "in0.sine=inf",
        "loop2=broken",
        "loop0=ok",
        "loop0=",
        "loop=broken",
        "loop0.x=broken",
        "portA.stuck8=1",
        "portA.stuck1=2",
        "portA.stuck1=",
        "portA.stuck=1",
        "portA.short=3-3",
        "portA.short=3",
        "portA.short=3-8",
        "portA.short=3--4",
        "portA.short=3-4-5",
        "in3.gain=0.1;bogus",
        "in3.gain=0.1;in3.offset==1",
        "in3.gain=0.1; in3.offset=1",
    };
    for (const char *faults : cases)
        EXPECT_FALSE(imperfectionsOf(faults)) << '"' << faults << '"';
}

class ImperfectionsEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv(kImperfectionsVariable); }
    void TearDown() override { unsetenv(kImperfectionsVariable); }
};

TEST_F(ImperfectionsEnvironmentTest, TheVariableHoldsTheFaults)
{
    setenv(kImperfectionsVariable, "in2.offset=4;loop0=broken", 1);
    Imperfections expected;
    expected.inputs[2].offset = 4;
    expected.loopBroken[0] = true;
    EXPECT_EQ(imperfectionsFromEnvironment(), expected);
}

TEST_F(ImperfectionsEnvironmentTest, UnsetOrMalformedIsAPerfectBoard)
{
    EXPECT_TRUE(imperfectionsFromEnvironment().perfect());
    // The first item is valid by itself, but the bad channel 99 voids the whole list, so not even
    // the offset may show.
    setenv(kImperfectionsVariable, "in2.offset=4;in99.gain=1", 1);
    EXPECT_TRUE(imperfectionsFromEnvironment().perfect());
}

} // namespace
} // namespace vortaq
