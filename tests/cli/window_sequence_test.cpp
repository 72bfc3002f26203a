// The command-line program and the window make the same device calls for the same settings.
#include "cli_harness.h"
#include "main_window.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

using Calls = std::vector<FakeDevice::Call>;

// Every recorded field of every call, one line each, so that a difference shows plainly.
std::vector<std::string> described(const Calls &calls)
{
    std::vector<std::string> out;
    for (const FakeDevice::Call &c : calls) {
        std::string line = c.name;
        for (std::uint64_t a : c.args)
            line += ' ' + std::to_string(a);
        line += " [";
        // to_string takes the byte as an int and prints its number, where appending the byte
        // itself would add a raw character.
        for (std::uint8_t b : c.config)
            line += std::to_string(b) + ',';
        // The quotes make an empty text visible and separate it from the number after it.
        line += "] '" + c.text + "' " + std::to_string(c.number);
        out.push_back(line);
    }
    return out;
}

// Pairs a preset's command-line name with the window button that makes the same settings. A null
// click leaves the window as it opens, which has to match "startup".
struct Setting {
    const char *preset;
    void (TForm1::*click)();
};

class SameCallsAsTheWindow : public ::testing::TestWithParam<Setting> {};

TEST_P(SameCallsAsTheWindow, StartReadsAndEnd)
{
    constexpr int kReads = 3;
    FakeDevice windowDevice;
    windowDevice.results["GetDevices"] = 1;
    FakeCounter windowCounter;
    {
        // The form has a block of its own, so its destructor has run, with any device call it may
        // make, before the logs are compared.
        TForm1 form(windowDevice, windowCounter);
        if (GetParam().click)
            (form.*GetParam().click)();
        form.butStartClick();
        // Calling the timer's handler by hand gives an exact number of reads without an event loop
        // or real waiting.
        for (int i = 0; i < kReads; ++i)
            form.ADCTimeTimer();
        form.butEndClick();
    }
    CliHarness cli;
    cli.device.onRead = nullptr; // answers like the window's fake: success, nothing written
    ASSERT_EQ(cli.run({"--preset", GetParam().preset, "--reads", QString::number(kReads)}), 0);
    // Number and order of the calls have to agree as well as their arguments, since whole lists
    // are compared.
    EXPECT_EQ(described(cli.device.calls), described(windowDevice.calls));
}

INSTANTIATE_TEST_SUITE_P(Presets, SameCallsAsTheWindow,
                         ::testing::Values(Setting{"startup", nullptr},
                                           Setting{"31k", &TForm1::Setup31kButtonClick},
                                           Setting{"25k", &TForm1::Setup25kButtonClick},
                                           Setting{"test", &TForm1::SetupTestButtonClick}),
                         [](const auto &info) {
                             // Converting to std::string compares the characters; == on two const
                             // char pointers would compare addresses. The presets that begin with
                             // a digit get a p in front, the others keep their name.
                             return std::string(info.param.preset) == "31k" ? std::string("p31k")
                                    : std::string(info.param.preset) == "25k"
                                        ? std::string("p25k")
                                        : std::string(info.param.preset);
                         });

// The sequence written out, as both must make it, with the DACs set between the device list and
// the start.
TEST(CallSequence, LiteralWithDacs)
{
    CliHarness cli;
    cli.device.onRead = nullptr;
    ASSERT_EQ(cli.run({"--preset", "31k", "--reads", "2", "--dac0", "0", "--dac1", "65535"}), 0);
    const Calls &calls = cli.device.calls;
    // 32 closes, one device list, two DAC settings, one start, two reads and one end: 39 calls.
    // ASSERT stops the test on another count, because the fixed indexes below would then be wrong
    // or out of range.
    ASSERT_EQ(calls.size(), 32u + 1 + 2 + 1 + 2 + 1);
    for (std::uint64_t i = 0; i < 32; ++i) {
        EXPECT_EQ(calls[i].name, "CloseDevice");
        EXPECT_EQ(calls[i].args, std::vector<std::uint64_t>{i});
    }
    EXPECT_EQ(calls[32].name, "GetDevices");
    EXPECT_EQ(calls[33].name, "DACDirect");
    // The arguments after the device are the DAC's number and its counts. The two calls use both
    // ends of the accepted range, 0 and 65535.
    EXPECT_EQ(calls[33].args, (std::vector<std::uint64_t>{0xFFFFFFFDu, 0, 0}));
    EXPECT_EQ(calls[34].args, (std::vector<std::uint64_t>{0xFFFFFFFDu, 1, 65535}));
    const FakeDevice::Call &start = calls[35];
    EXPECT_EQ(start.name, "ADC_FullStartRing");
    // 21 is the length of the block below, 0x4000000 the ring size in bytes and 6 the ring option
    // of the 31k preset.
    EXPECT_EQ(start.args, (std::vector<std::uint64_t>{0xFFFFFFFDu, 21, 0x4000000, 6}));
    EXPECT_EQ(start.text, ":NONE:");
    EXPECT_EQ(start.number, 30722.0);
    // The first 16 bytes hold a range code for each of the 16 channels, although fewer are
    // scanned. Byte 18 picks those: 0x20 is first channel 0 in the low half and last channel 2 in
    // the high half.
    const std::vector<std::uint8_t> block{1, 1, 1, 1, 1, 1, 1, 1,    1, 1, 1,
                                          1, 1, 1, 1, 1, 0, 5, 0x20, 0, 0};
    EXPECT_EQ(start.config, block);
    for (std::size_t i : {36u, 37u}) {
        EXPECT_EQ(calls[i].name, "ADC_ReadData");
        EXPECT_EQ(calls[i].args, (std::vector<std::uint64_t>{0xFFFFFFFDu, 6144}));
        // Reads have to pass the same block as the start.
        EXPECT_EQ(calls[i].config, block);
        EXPECT_EQ(calls[i].number, 0.4);
    }
    EXPECT_EQ(calls[38].name, "ADC_BulkContinuousEnd");
    EXPECT_EQ(calls[38].args, (std::vector<std::uint64_t>{0xFFFFFFFDu, 0}));
}

} // namespace
