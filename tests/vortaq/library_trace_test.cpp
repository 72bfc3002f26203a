// The call trace through a pipe, as a harness in another process would read it.
#include "library_helpers.h"
#include "vortaq.h"
#include "vortaq_test_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vortaq::testing {
namespace {

// Gives each test a fresh pipe for the library to trace into. The library runs in this same
// process, so both ends stay open during a test and the reader can't wait for end of file.
class LibraryTraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Non-blocking mode lets lines() stop: with the write end still open, a read of the empty
        // pipe would otherwise wait forever instead of returning -1.
        ASSERT_EQ(pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0);
        setenv("VORTAQ_TRACE_FD", std::to_string(fds_[1]).c_str(), 1);
        // The reset must follow the setenv, and it is traced itself. Reading its line below shows
        // that the descriptor is in use and empties the pipe, so a test's expected list starts
        // with its own first call.
        VORTAQ_Test_Reset();
        EXPECT_EQ(lines(), std::vector<std::string>{"VORTAQ_Test_Reset -> 0"});
    }
    void TearDown() override
    {
        // The variable goes first and the pipe last, so the reset doesn't run with the number of a
        // closed descriptor in the environment.
        unsetenv("VORTAQ_TRACE_FD");
        VORTAQ_Test_Reset();
        close(fds_[0]);
        close(fds_[1]);
    }
    // Drains the pipe, so a second call returns just the lines written since the first, and an
    // empty pipe gives an empty vector. Splitting waits until all text is gathered because a line
    // can straddle two reads.
    std::vector<std::string> lines()
    {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds_[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

private:
    int fds_[2] = {-1, -1};
};

TEST_F(LibraryTraceTest, ARunIsTracedCallByCall)
{
    // Last channel 15 puts 15 << 4 = 0xF0 in byte 18, the f0 in the expected hex. The read buffer
    // holds 2 scans of 16 channels.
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
    // A start during a run gives 170 and leaves running=1. Its trace shows rate=30769.23076923077,
    // not 30722, because the first start stored the real rate back through the pointer.
    ADC_FullStartRing(kFirstDevice, block.data(), &size, ":NONE:", &rate, 0x4000000, 0);
    ADC_BulkContinuousEnd(kFirstDevice, nullptr);
    ADC_BulkContinuousEnd(kFirstDevice, nullptr);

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
    word = 0xFFFFFFF7;
    DIO_WriteAll(kFirstDevice, &word);
    DIO_ReadAll(kFirstDevice, &word);
    mask = 0;
    // With null data the latches keep 0xfffffff7 from the earlier write, while the mask drops to
    // 0.
    DIO_ConfigureMasked(kFirstDevice, &mask, nullptr, nullptr, 0, 0, 0);
    DIO_ReadAll(kFirstDevice, nullptr);
    DACDirect(kFirstDevice, 0, 32769);
    DACDirect(kFirstDevice, 2, 5);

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
    VORTAQ_Test_FailNext("Nonsense", 1, 1);
    uint32_t scans = 6144;
    // Uses up the single injected failure: the result is 1460 despite the null pointers, and the
    // scan count stays 6144. The next call gets the ordinary 87, without the injected mark.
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
    uint32_t size = 20;
    double rate = 1000;
    // The space in the name is traced as ?, so spaces still separate the fields, while the
    // backslash passes unchanged. With size 20 the block is also shown as ? instead of hex.
    ADC_FullStartRing(kFirstDevice, block.data(), &size, "c:\\out put.bin", &rate, 64, 5);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "ADC_FullStartRing device=0xfffffffd size=20 block=? "
                           "stream=c:\\out?put.bin rate=1000 ring=64 option=5 -> 87 running=0 "
                           "real=0",
                       }));
}

} // namespace
} // namespace vortaq::testing
