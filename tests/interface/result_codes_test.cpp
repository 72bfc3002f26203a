// The result codes of the device interface and the words the programs show for each.
#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <string>

namespace vortaq {
namespace {

// Pins down both sides of a result code: the exact words resultMeaning gives for it, and its
// number. The numbers are written out as literals in the second test, so a renumbered constant
// fails there even though the first test, which uses the constants, still passes.
TEST(ResultMeaning, EachCodeHasItsWordsAndAnyOtherIsUnknown)
{
    const struct {
        Result code;
        const char *meaning;
    } cases[] = {
        {kOk, "success"},
        {kNotReady, "not ready: no run on"},
        {kNotSupported, "not supported: the board has no such I/O"},
        {kInvalidParameter, "invalid parameter"},
        {kOverrun, "ring overrun"},
        {kBusy, "busy: a run is already on"},
        {kNoSuchDevice, "no such device"},
        {kTimeout, "time-out"},
        {1, "unknown code"},
        {0xFFFFFFFFu, "unknown code"},
    };
    // std::string makes EXPECT_EQ compare the text; two char pointers would be compared by
    // address.
    for (const auto &c : cases)
        EXPECT_EQ(std::string(resultMeaning(c.code)), c.meaning) << c.code;
}

TEST(ResultMeaning, TheCodesAreThePlatformsSystemErrorNumbers)
{
    EXPECT_EQ(kOk, 0u);
    EXPECT_EQ(kNotReady, 21u);
    EXPECT_EQ(kNotSupported, 50u);
    EXPECT_EQ(kInvalidParameter, 87u);
    EXPECT_EQ(kOverrun, 111u);
    EXPECT_EQ(kBusy, 170u);
    EXPECT_EQ(kNoSuchDevice, 1167u);
    EXPECT_EQ(kTimeout, 1460u);
}

} // namespace
} // namespace vortaq
