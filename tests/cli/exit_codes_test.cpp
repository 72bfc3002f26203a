// Each exit status from a scripted library, and what the run did on the way.
#include "cli_harness.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: script sets up the harness before the run, and said must appear somewhere
// in what the program wrote.
struct Scenario {
    const char *name;
    QStringList arguments;
    std::function<void(CliHarness &)> script;
    int exitCode;
    const char *said; // in the summary's verdict or on stderr
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const Scenario &s, std::ostream *os)
{
    *os << s.name;
}

class ExitCodes : public ::testing::TestWithParam<Scenario> {};

TEST_P(ExitCodes, FromScriptedLibrary)
{
    CliHarness cli;
    GetParam().script(cli);
    EXPECT_EQ(cli.run(GetParam().arguments), GetParam().exitCode);
    // The verdict goes to stdout, but a run whose stdout fails can only speak on stderr, so both
    // are searched together.
    const QString all = QString::fromUtf8(cli.out.text + cli.err.text);
    EXPECT_TRUE(all.contains(QString::fromUtf8(GetParam().said))) << all.toStdString();
    // Whatever happened after a start, the ring was ended, once, after the last read.
    const auto names = cli.device.names();
    // Exit 2 is left out because a failed start is recorded as a call too, and there is then no
    // ring to end.
    if (!cli.device.callsOf("ADC_FullStartRing").empty() && GetParam().exitCode != 2) {
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "ADC_BulkContinuousEnd");
        EXPECT_EQ(cli.device.callsOf("ADC_BulkContinuousEnd").size(), 1u);
    }
}

const auto none = [](CliHarness &) {};

// Read indexes in the scripts count from 0. In NotCaughtUp the reads return 10 ms apart instead of
// 200, and with the first two of five exempt, three are reported.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitCodes,
    ::testing::Values(Scenario{"Passed", {"--reads", "5"}, none, 0, "passed (exit 0)"},
                      Scenario{"StartTimeOutCountsAsStarted",
                               {"--reads", "2"},
                               [](CliHarness &c) { c.device.results["ADC_FullStartRing"] = 1460; },
                               0,
                               "passed"},
                      Scenario{"StartFailed",
                               {"--reads", "5"},
                               [](CliHarness &c) { c.device.results["ADC_FullStartRing"] = 87; },
                               2,
                               "the ring start failed with code 87 (invalid parameter)"},
                      Scenario{"NoDevice",
                               {"--reads", "5"},
                               [](CliHarness &c) { c.device.results["GetDevices"] = 0; },
                               2,
                               "no device found: GetDevices answered 0"},
                      Scenario{"TimeOutsOverTheLimit",
                               {"--reads", "6", "--max-timeouts", "1"},
                               [](CliHarness &c) {
                                   // Reads 1 and 4 of the six time out: two against a limit of
                                   // one, which fails the run only at the verdict, as the second
                                   // is counted after the run went on past the first.
                                   c.readCodes = {{1, 1460}, {4, 1460}};
                               },
                               3,
                               "2 time-outs, more than the 1 allowed"},
                      Scenario{"TimeOutsWithinTheLimit",
                               {"--reads", "6", "--max-timeouts", "2"},
                               [](CliHarness &c) {
                                   // The same two time-outs with a limit of two pass, since the
                                   // limit itself is still allowed.
                                   c.readCodes = {{1, 1460}, {4, 1460}};
                               },
                               0,
                               "passed"},
                      Scenario{"ReadFailedWithAnotherCode",
                               {"--reads", "4"},
                               [](CliHarness &c) {
                                   // A code that is neither the time-out 1460 nor the overrun 111
                                   // fails the run even when it comes just once.
                                   c.readCodes = {{2, 1167}};
                               },
                               3,
                               "1 reads failed with another code"},
                      Scenario{"Overrun",
                               {"--reads", "6", "--ramp-channel", "2"},
                               [](CliHarness &c) {
                                   // Read 3 answers with an overrun and leaves the ramp where it
                                   // was. The 500 steps skipped before read 4 then give the size
                                   // of the loss once good data is back.
                                   c.readCodes = {{3, 111}};
                                   c.rampSkips = {{4, 500}};
                               },
                               4,
                               "500 scans lost, more than the 0 allowed"},
                      Scenario{"OverrunLosesAtLeastOneScanWhateverTheRampSays",
                               {"--reads", "6", "--ramp-channel", "2"},
                               [](CliHarness &c) {
                                   // Without a skip the ramp goes on unbroken after the overrun
                                   // and would give a loss of 0; the overrun itself is proof of
                                   // loss, so it counts as one scan at least.
                                   c.readCodes = {{3, 111}};
                               },
                               4,
                               "1 scans lost, more than the 0 allowed"},
                      Scenario{"OverrunWithinTheAllowedLoss",
                               {"--reads", "6", "--ramp-channel", "2", "--max-lost", "500"},
                               [](CliHarness &c) {
                                   // Same loss as in the Overrun case: 500 is not more than the
                                   // 500 allowed, so the run passes despite the 111.
                                   c.readCodes = {{3, 111}};
                                   c.rampSkips = {{4, 500}};
                               },
                               0,
                               "passed"},
                      Scenario{"RampBreak",
                               {"--reads", "5", "--ramp-channel", "2"},
                               [](CliHarness &c) {
                                   // No read fails here; the jump of 7 codes between reads 1 and 2
                                   // is the only sign that scans are missing.
                                   c.rampSkips = {{2, 7}};
                               },
                               4,
                               "7 scans lost"},
                      Scenario{"ReportUnwritable",
                               {"--reads", "3"},
                               [](CliHarness &c) { c.out.fail = true; },
                               5,
                               "the report could not be written to stdout"},
                      Scenario{"ReportUnwritableStopsAJsonRun",
                               {"--seconds", "60", "--json"},
                               [](CliHarness &c) { c.out.fail = true; },
                               5,
                               "the report could not be written to stdout"},
                      Scenario{"NotCaughtUp",
                               {"--reads", "5", "--require-caught-up"},
                               [](CliHarness &c) { c.ticksPerRead = c.counter.hz / 100; },
                               6,
                               "3 reads after the first two not caught up"},
                      Scenario{
                          "CaughtUp", {"--reads", "5", "--require-caught-up"}, none, 0, "passed"},
                      Scenario{"Interrupted",
                               {"--seconds", "60"},
                               [](CliHarness &c) { c.stopAfterReads = 3; },
                               130,
                               "interrupted (exit 130)"},
                      Scenario{"LossBeatsInterruption",
                               {"--seconds", "60", "--ramp-channel", "2"},
                               [](CliHarness &c) {
                                   // Reads 0 to 2 are made before the stop, and the skip before
                                   // read 1 lies within them. The loss decides the exit status, 4
                                   // rather than 130, while the verdict still mentions the signal.
                                   c.stopAfterReads = 3;
                                   c.rampSkips = {{1, 2}};
                               },
                               4,
                               "2 scans lost, more than the 0 allowed; stopped by a signal"}),
    [](const auto &info) { return std::string(info.param.name); });

// The table's tests are registered under Table/ExitCodes, so these plain tests can use the bare
// suite name without clashing with the parameterised fixture.
TEST(ExitCodes, NoDeviceMeansNoStart)
{
    CliHarness cli;
    cli.device.results["GetDevices"] = 0;
    // An output value is asked for on purpose: without it the missing DACDirect below would prove
    // nothing about the order of search and write.
    ASSERT_EQ(cli.run({"--dac0", "5"}), 2);
    EXPECT_TRUE(cli.device.callsOf("ADC_FullStartRing").empty());
    EXPECT_TRUE(cli.device.callsOf("DACDirect").empty());
    EXPECT_EQ(cli.device.names().back(), "GetDevices");
}

TEST(ExitCodes, AFailedStartIsNeitherReadNorEnded)
{
    CliHarness cli;
    cli.device.results["ADC_FullStartRing"] = 170;
    ASSERT_EQ(cli.run({}), 2);
    // With the start as the last call made, neither a read nor an end can have followed it.
    EXPECT_EQ(cli.device.names().back(), "ADC_FullStartRing");
    EXPECT_TRUE(cli.err.text.contains("170 (busy: a run is already on)"));
}

TEST(ExitCodes, AnInterruptedRunStopsAtTheNextRead)
{
    CliHarness cli;
    // The harness asks for the stop once four reads have been made, and the program has to notice
    // it before a fifth, however long the run was meant to last.
    cli.stopAfterReads = 4;
    ASSERT_EQ(cli.run({"--seconds", "3600"}), 130);
    EXPECT_EQ(cli.device.callsOf("ADC_ReadData").size(), 4u);
}

TEST(ExitCodes, SecondsBoundTheRunOnTheRunsClock)
{
    CliHarness cli; // reads return 200 ms apart
    // After the fifth read the clock stands at 1.0 s, still under 1.1, so a sixth read is made;
    // the limit is tested between reads and the run may go past it by part of one.
    ASSERT_EQ(cli.run({"--seconds", "1.1"}), 0);
    EXPECT_EQ(cli.device.callsOf("ADC_ReadData").size(), 6u); // the 6th returns at 1.2 s
}

} // namespace
