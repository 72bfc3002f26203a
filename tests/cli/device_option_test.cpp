// --device N and --list-devices on the recording fake: the index reaches every call that
// addresses a device, and one that GetDevices does not report starts nothing.
#include "cli_harness.h"

#include "comedi_boards.h"

#include <gtest/gtest.h>

namespace {

// Bits 2 and 5 make 4 + 32 = 36, the 0x00000024 that the error message below quotes.
constexpr std::uint64_t kIndexesTwoAndFive = (1u << 2) | (1u << 5);

// Index 5 is asked for while 2 is also present, so a program that still took the first device
// would be caught. --dac0 is given to make the run call DACDirect as well.
TEST(DeviceOption, TheIndexTakesThePlaceOfTheFirstFound)
{
    CliHarness cli;
    cli.device.results["GetDevices"] = device::Result(kIndexesTwoAndFive);
    ASSERT_EQ(cli.run({"--reads", "2", "--device", "5", "--dac0", "100"}), 0)
        << cli.err.text.toStdString();
    for (const char *call :
         {"DACDirect", "ADC_FullStartRing", "ADC_ReadData", "ADC_BulkContinuousEnd"}) {
        const auto calls = cli.device.callsOf(call);
        // Without this check a call that was not made would pass, since the loop below would have
        // nothing to compare.
        ASSERT_FALSE(calls.empty()) << call;
        for (const auto &c : calls)
            EXPECT_EQ(c.args.at(0), 5u) << call;
    }
}

// The harness reports one device by default, and the reads then carry the TargetDevice constant
// rather than an index looked up beforehand.
TEST(DeviceOption, WithoutItTheFirstFoundIsAddressed)
{
    CliHarness cli;
    ASSERT_EQ(cli.run({"--reads", "2"}), 0);
    for (const auto &c : cli.device.callsOf("ADC_ReadData"))
        EXPECT_EQ(c.args.at(0), device::TargetDevice);
    EXPECT_EQ(cli.device.callsOf("GetDevices").size(), 1u); // no look before the window's own
}

// Bit 3 is clear in the mask, so the run ends with code 2 after GetDevices and before any other
// device call. The message lists the indexes that would have worked.
TEST(DeviceOption, AnIndexThatHoldsNoDeviceStartsNothing)
{
    CliHarness cli;
    cli.device.results["GetDevices"] = device::Result(kIndexesTwoAndFive);
    EXPECT_EQ(cli.run({"--reads", "2", "--device", "3"}), 2);
    EXPECT_EQ(cli.err.text.toStdString(), "ring-etest-cli: no device at index 3: GetDevices "
                                          "reported 0x00000024 (devices at 2, 5)\n");
    EXPECT_EQ(cli.device.names(), std::vector<std::string>{"GetDevices"});
    EXPECT_TRUE(cli.out.text.isEmpty());
}

TEST(ListDevices, OneIndexALine)
{
    CliHarness cli;
    // Bit 31 is the top of the 32-bit mask, so a scan that stopped one short would lose the last
    // line.
    cli.device.results["GetDevices"] = device::Result(kIndexesTwoAndFive | (1u << 31));
    EXPECT_EQ(cli.run({"--list-devices"}), 0);
    EXPECT_EQ(cli.out.text, "2\n5\n31\n");
    EXPECT_EQ(cli.device.names(), std::vector<std::string>{"GetDevices"});
}

// Finding no device is an answer here, not a failure: the exit code stays 0 and nothing is
// printed.
TEST(ListDevices, NoneIsAnEmptyList)
{
    CliHarness cli;
    cli.device.results["GetDevices"] = 0;
    EXPECT_EQ(cli.run({"--list-devices"}), 0);
    EXPECT_TRUE(cli.out.text.isEmpty());
}

TEST(ListDevices, NamesTheDriverAndBoardWhereTheLibraryTells)
{
    CliHarness cli;
    cli.device.results["GetDevices"] = device::Result(kIndexesTwoAndFive);
    // Index 2 is in the mask and has a name, 5 has none and is printed bare, without trailing
    // spaces.
    cli.boardNames = {{2, QStringLiteral("comedi_test comedi_test")}, {7, QStringLiteral("x y")}};
    EXPECT_EQ(cli.run({"--list-devices"}), 0);
    EXPECT_EQ(cli.out.text, "2  comedi_test comedi_test\n5\n"); // 7 is no device of the mask
}

// The kernel's text: a header, one line per attached board, then the drivers and their boards.
TEST(ComediBoards, ReadsIndexDriverAndBoardFromTheKernelsList)
{
    // Two kinds of line could be mistaken for boards: the format string, which holds "%2d:" and
    // the column names, and the driver headings, which end in a colon but have no index in front.
    // Indexes of one digit, padded with a space, and of two are both present.
    const QByteArray proc = "comedi version 0.7.76\n"
                            "format string: \"%2d: %-20s %-20s %4d\", i, driver_name, "
                            "board_name, n_subdevices\n"
                            " 0: comedi_test          comedi_test             2\n"
                            "12: ni_pcimio            pci-6221               14\n"
                            "comedi_test:\n"
                            " comedi_test\n";
    // The padding between driver and board shrinks to one space and the trailing number is
    // dropped.
    const std::map<int, QString> expected{{0, QStringLiteral("comedi_test comedi_test")},
                                          {12, QStringLiteral("ni_pcimio pci-6221")}};
    EXPECT_EQ(cli::comediBoards(proc), expected);
    EXPECT_TRUE(cli::comediBoards("comedi version 0.7.76\nno devices\n").empty());
}

TEST(ComediBoards, NoneWhenTheLibraryInUseIsNotTheComediBuild)
{
    EXPECT_TRUE(cli::comediBoardsInUse().empty()); // this test program loads no comedilib
}

} // namespace
