// The call trace through a pipe, as a harness in another process would read it.
#include "library_helpers.h"
#include "vortaq_test_control.h"

#include <vortaq/vortaq.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vortaq::testing {
namespace {

// Hands the library the write end of a pipe through VORTAQ_TRACE_FD, makes calls, and compares the
// lines that arrive with the exact text expected. lines() empties the pipe, so each call of it
// returns what was traced since the one before. A derived fixture adds a small ring and a stalled
// read, set by environment or by function, to trace an overrun. Order matters throughout:
// variables are set before the reset that makes them take effect, and removed before the reset
// that ends a test.
class LibraryTraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Non-blocking, because the test holds the write end open itself: a blocking read of an
        // empty pipe would wait for ever.
        ASSERT_EQ(pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0);
        setenv("VORTAQ_TRACE_FD", std::to_string(fds_[1]).c_str(), 1);
        VORTAQ_Test_Reset();
        // The reset is itself traced, which proves the trace is on. Reading its line here also
        // leaves the pipe empty for the test.
        EXPECT_EQ(lines(), std::vector<std::string>{"VORTAQ_Test_Reset -> 0"});
    }
    void TearDown() override
    {
        // The library is reset without the variable while the pipe is still open, so that no trace
        // line goes to a descriptor number that is closed or already reused.
        unsetenv("VORTAQ_TRACE_FD");
        VORTAQ_Test_Reset();
        close(fds_[0]);
        close(fds_[1]);
    }
    std::vector<std::string> lines()
    {
        std::string text;
        char buffer[4096];
        ssize_t n;
        // Ends at -1 when the pipe is empty, or at 0 at end of file. The pieces are joined before
        // they are split, since a line may straddle two reads.
        while ((n = read(fds_[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

private:
    // If pipe2 fails, TearDown still runs, and closing -1 does nothing but return an error.
    int fds_[2] = {-1, -1};
};

TEST_F(LibraryTraceTest, ARunIsTracedCallByCall)
{
    auto block = programBlock(15);
    uint32_t size = 21;
    double rate = 30722;
    std::vector<double> volts(2 * 16);
    uint32_t scans = 2;
    VORTAQ_CloseDevice(0);
    VORTAQ_CloseDevice(1);
    GetDevices();
    ADC_FullStartRing(kFirstDevice, block.data(), &size, ":NONE:", &rate, 0x4000000, 0);
    ADC_ReadData(kFirstDevice, block.data(), &scans, volts.data(), 0.4);
    // A second start during a run gives 170. It passes the same rate variable, which the first
    // start has overwritten, so its line shows 30769.23 as the requested rate.
    ADC_FullStartRing(kFirstDevice, block.data(), &size, ":NONE:", &rate, 0x4000000, 0);
    ADC_BulkContinuousEnd(kFirstDevice, nullptr);
    ADC_BulkContinuousEnd(kFirstDevice, nullptr);

    // Two hex digits for each of the 21 bytes: 16 bytes of 01, then five more.
    const std::string blockHex = "01010101010101010101010101010101"
                                 "0005f00000";
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "VORTAQ_CloseDevice index=0 -> 0 running=0",
                           "VORTAQ_CloseDevice index=1 -> 1167",
                           "GetDevices -> 1",
                           "ADC_FullStartRing device=0xfffffffd size=21 block=" + blockHex +
                               " stream=:NONE: rate=30722 ring=67108864 option=0 -> 0 running=1"
                               " real=30769.23076923077",
                           "ADC_ReadData scans_in=2 scans_out=2 -> 0",
                           "ADC_FullStartRing device=0xfffffffd size=21 block=" + blockHex +
                               " stream=:NONE: rate=30769.23076923077 ring=67108864 option=0 -> 170"
                               " running=1 real=30769.23076923077",
                           "ADC_BulkContinuousEnd device=0xfffffffd -> 0 running=0",
                           "ADC_BulkContinuousEnd device=0xfffffffd -> 21",
                       }));
}

TEST_F(LibraryTraceTest, DigitalAndDacCallsShowTheStateAfter)
{
    uint8_t mask = 0x0F;
    uint32_t word = 0xFFFFFFFF;
    DIO_ConfigureMasked(kFirstDevice, &mask, nullptr, &word, 0, 0, 0);
    // Only bit 3 goes low, so a single changed hex digit can be followed through the write, the
    // read and the later latches.
    word = 0xFFFFFFF7;
    DIO_WriteAll(kFirstDevice, &word);
    DIO_ReadAll(kFirstDevice, &word);
    mask = 0;
    // With no port left as an output, null data is accepted and the latches keep 0xfffffff7.
    DIO_ConfigureMasked(kFirstDevice, &mask, nullptr, nullptr, 0, 0, 0);
    DIO_ReadAll(kFirstDevice, nullptr);
    DACDirect(kFirstDevice, 0, 32769);
    DACDirect(kFirstDevice, 2, 5);

    // In these calls a failure ends its line at the code 87, without the state that a success
    // adds.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "DIO_ConfigureMasked device=0xfffffffd outputMask=0x0f reserved0=null "
                           "data=0xffffffff reserved1=0 reserved2=0 reserved3=0 -> 0 mask=0x0f "
                           "latches=0xffffffff",
                           "DIO_WriteAll device=0xfffffffd data=0xfffffff7 -> 0 mask=0x0f "
                           "latches=0xfffffff7",
                           "DIO_ReadAll device=0xfffffffd -> 0 levels=0xfffffff7",
                           "DIO_ConfigureMasked device=0xfffffffd outputMask=0x00 reserved0=null "
                           "data=null reserved1=0 reserved2=0 reserved3=0 -> 0 mask=0x00 "
                           "latches=0xfffffff7",
                           "DIO_ReadAll device=0xfffffffd -> 87",
                           "DACDirect device=0xfffffffd channel=0 counts=32769 -> 0 dac0=32769 "
                           "dac1=0",
                           "DACDirect device=0xfffffffd channel=2 counts=5 -> 87",
                       }));
}

TEST_F(LibraryTraceTest, InjectedFailuresAreMarked)
{
    VORTAQ_Test_FailNext("ADC_ReadData", 1, 1460);
    // An unknown name is refused with 87 and arms nothing, but the attempt is still traced.
    VORTAQ_Test_FailNext("Nonsense", 1, 1);
    uint32_t scans = 6144;
    // The injected failure comes before the arguments are judged, so the null buffers give 1460
    // and not 87. It is used up here, and the next call fails on its own arguments with 87.
    ADC_ReadData(kFirstDevice, nullptr, &scans, nullptr, 0.4);
    ADC_ReadData(kFirstDevice, nullptr, nullptr, nullptr, 0.4);

    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "VORTAQ_Test_FailNext function=ADC_ReadData count=1 code=1460 -> 0",
                           "VORTAQ_Test_FailNext function=Nonsense count=1 code=1 -> 87",
                           "ADC_ReadData scans_in=6144 scans_out=6144 -> 1460 injected",
                           "ADC_ReadData scans_in=null scans_out=null -> 87",
                       }));
}

TEST_F(LibraryTraceTest, ABadStreamNameIsShownSafely)
{
    auto block = programBlock(2);
    // The block is 21 bytes; with any other size given, as here, its bytes are traced as a
    // question mark. The space in the stream name becomes one too, which keeps spaces as the
    // separators between fields.
    uint32_t size = 20;
    double rate = 1000;
    ADC_FullStartRing(kFirstDevice, block.data(), &size, "c:\\out put.bin", &rate, 64, 5);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "ADC_FullStartRing device=0xfffffffd size=20 block=? "
                           "stream=c:\\out?put.bin rate=1000 ring=64 option=5 -> 87 running=0 "
                           "real=0",
                       }));
}

TEST_F(LibraryTraceTest, ImperfectionsAreTracedWithTheirListCut)
{
    // The traced list is cut after 32 characters. The first two items are 16 characters each with
    // their semicolons, so the third is left out of the line, though the call succeeds.
    EXPECT_EQ(VORTAQ_Test_SetImperfections("in3.gain=0.0005;in3.offset=-2.5;in3.missing=9"), 0u);
    EXPECT_EQ(VORTAQ_Test_SetImperfections(nullptr), 87u);
    EXPECT_EQ(VORTAQ_Test_SetImperfections("in3 gain=1"), 87u);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "VORTAQ_Test_SetImperfections faults=in3.gain=0.0005;in3.offset=-2.5; -> 0",
                  "VORTAQ_Test_SetImperfections faults=null -> 87",
                  "VORTAQ_Test_SetImperfections faults=in3?gain=1 -> 87"}));
}

// The overrun controls set either way, and the trace line that names what an overrun lost.
enum class SetBy { Environment, Functions };

// Runs each test twice, once with the controls in the environment and once through the functions.
// The function calls are made in the test bodies, because the reset in the base SetUp would undo
// them and their trace lines belong to the expected output.
class LibraryOverrunTraceTest : public LibraryTraceTest,
                                public ::testing::WithParamInterface<SetBy> {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, whose reset reads both variables.
        if (GetParam() == SetBy::Environment) {
            setenv("VORTAQ_TEST_RING_SCANS", "5000", 1);
            setenv("VORTAQ_TEST_STALL", "2:300", 1);
        }
        LibraryTraceTest::SetUp();
    }
    void TearDown() override
    {
        // Removed before the base TearDown, so that its reset turns the ring limit and the stall
        // off for later tests.
        unsetenv("VORTAQ_TEST_RING_SCANS");
        unsetenv("VORTAQ_TEST_STALL");
        LibraryTraceTest::TearDown();
    }

    uint32_t start()
    {
        uint32_t size = 21;
        // A local copy, so the real rate that the start writes back is dropped and each start asks
        // for 30722 again.
        double rate = 30722;
        return ADC_FullStartRing(kFirstDevice, block.data(), &size, ":NONE:", &rate, 0x4000000, 0);
    }
    uint32_t read(uint32_t wanted)
    {
        uint32_t scans = wanted;
        return ADC_ReadData(kFirstDevice, block.data(), &scans, volts.data(), 0.4);
    }

    std::array<uint8_t, 21> block = programBlock(2);
    // Room for 6000 scans of three channels, enough for the largest read here, 5001 scans.
    std::vector<double> volts = std::vector<double>(6000 * 3);
};

// Ring of 5000 scans; the second read comes 300 ms late, when some 9230 scans are due.
TEST_P(LibraryOverrunTraceTest, TheStalledReadOverrunsAndTheTraceNamesTheLostScans)
{
    // Stays empty for the environment, since variables leave no lines of their own; the two
    // function calls leave one each.
    std::vector<std::string> expected;
    if (GetParam() == SetBy::Functions) {
        VORTAQ_Test_RingScans(5000);
        VORTAQ_Test_Stall(2, 300);
        expected = {"VORTAQ_Test_RingScans scans=5000 -> 0",
                    "VORTAQ_Test_Stall read=2 milliseconds=300 -> 0"};
    }
    ASSERT_EQ(start(), 0u);
    // This refused read does not count towards the stall: the second read meant by the control is
    // the third call, the one that returns 111.
    EXPECT_EQ(read(5001), 87u) << "a read larger than the ring";
    ASSERT_EQ(read(10), 0u);
    ASSERT_EQ(read(10), 111u);
    ASSERT_EQ(read(10), 0u);
    const long next = sawtoothStep(volts[2]);
    ADC_BulkContinuousEnd(kFirstDevice, nullptr);

    // Has to outlive match, which holds iterators into one of these strings.
    const std::vector<std::string> traced = lines();
    // Six lines follow the controls: one start, four reads and one end.
    ASSERT_EQ(traced.size(), expected.size() + 6);
    EXPECT_EQ(std::vector(traced.begin(), traced.begin() + std::ssize(expected)), expected);
    // After the start, the refused read and the good read, the overrun is the fourth line, at
    // index 3.
    const std::string &overrun = traced[expected.size() + 3];
    std::smatch match;
    ASSERT_TRUE(std::regex_match(
        overrun, match,
        std::regex(R"(ADC_ReadData scans_in=10 scans_out=0 -> 111 discarded=10\.\.(\d+))")))
        << overrun;
    const long last = std::stol(match[1]);
    // Scans 0 to 9 were delivered, so the lost ones begin at 10 and number last - 10 + 1. At
    // 30769.23 Hz, 300 ms brings about 9230.
    EXPECT_GE(last - 10 + 1, 9230) << "fewer scans than 300 ms brings";
    EXPECT_EQ(next, (last + 1) % 65536) << "the next read does not go on after the discarded scans";
}

TEST_P(LibraryOverrunTraceTest, ResetTurnsBothOffWhenTheEnvironmentHasNeither)
{
    if (GetParam() == SetBy::Functions) {
        VORTAQ_Test_RingScans(5000);
        VORTAQ_Test_Stall(2, 300);
    }
    // Both must go before the reset, which would otherwise read them again.
    unsetenv("VORTAQ_TEST_RING_SCANS");
    unsetenv("VORTAQ_TEST_STALL");
    VORTAQ_Test_Reset();
    ASSERT_EQ(start(), 0u);
    EXPECT_EQ(read(5001), 0u) << "the ring limit outlived the reset";
    ADC_BulkContinuousEnd(kFirstDevice, nullptr);

    // Without a limit, a stalled read would only be slow and still succeed. With 5000 scans it
    // would fail, so the stall becomes visible.
    VORTAQ_Test_RingScans(5000); // a stall would overrun it
    ASSERT_EQ(start(), 0u);
    ASSERT_EQ(read(10), 0u);
    EXPECT_EQ(read(10), 0u) << "the stall outlived the reset";
    ADC_BulkContinuousEnd(kFirstDevice, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Controls, LibraryOverrunTraceTest,
                         ::testing::Values(SetBy::Environment, SetBy::Functions),
                         [](const auto &info) {
                             // The name becomes part of the test's name, where GoogleTest allows
                             // no spaces or punctuation.
                             return info.param == SetBy::Environment ? "Environment" : "Functions";
                         });

} // namespace
} // namespace vortaq::testing
