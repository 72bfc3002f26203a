// Bad options and values: a message that names them, exit status 1, and no device call.
#include "cli_harness.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Runs the program with bad arguments against a fake device and checks that it refuses them before
// any device call. A table of argument lists and expected messages feeds one parameterized test,
// which asks for exit status 1, an empty call log, empty standard output and an error text that
// also points to --help. The last test takes the opposite path: valid single settings combined
// with a preset, whose effect is read back from the recorded start and read calls.
struct BadArguments {
    QStringList arguments;
    // The beginning of the error text after the program name. A row may stop early, since the test
    // compares with startsWith.
    const char *message;
};

// gtest finds this overload by argument-dependent lookup and shows a failing row as its command
// line instead of the raw bytes of the struct.
void PrintTo(const BadArguments &b, std::ostream *os)
{
    *os << b.arguments.join(' ').toStdString();
}

class OptionErrors : public ::testing::TestWithParam<BadArguments> {};

TEST_P(OptionErrors, NameTheOptionAndStartNothing)
{
    CliHarness cli;
    EXPECT_EQ(cli.run(GetParam().arguments), 1);
    // Even the CloseDevice calls that begin a normal run would show up here, so the arguments have
    // to be judged before the device is touched.
    EXPECT_TRUE(cli.device.calls.empty());
    EXPECT_TRUE(cli.out.text.isEmpty());
    const QString err = QString::fromUtf8(cli.err.text);
    EXPECT_TRUE(err.startsWith(QStringLiteral("ring-etest-cli: ") + GetParam().message))
        << err.toStdString();
    EXPECT_TRUE(err.contains("--help"));
}

// The scan limit in one of the messages follows from the ring: 0x4000000 bytes / 2 bytes a sample
// / 16 channels = 2097152 scans. The ramp channel is checked against the channels of the run: the
// 31k preset scans three, so 3 is already one too many there.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionErrors,
    ::testing::Values(
        BadArguments{{"--serial", "S1"}, "--serial needs --board-test"},
        BadArguments{{"--results", "r.json"}, "--results needs --board-test"},
        BadArguments{{"--report", "r.pdf"}, "--report needs --board-test"},
        BadArguments{{"--board-test", "a.json", "b.json"}, "unexpected argument 'b.json'"},
        BadArguments{{"--board-test", "--export-csv", "r.h5", "out.csv"},
                     "--board-test and --export-csv exclude each other"},
        BadArguments{{"--board-test", "--device-library", ""},
                     "invalid value '' for --device-library"},
        BadArguments{{"--preset", "40k"},
                     "invalid value '40k' for --preset: expected one of startup, 31k, 25k, test"},
        BadArguments{{"--rate", "0"}, "invalid value '0' for --rate: expected a number of Hz"},
        BadArguments{{"--rate", "fast"}, "invalid value 'fast' for --rate"},
        BadArguments{{"--rate", "nan"}, "invalid value 'nan' for --rate"},
        BadArguments{{"--rate", "inf"}, "invalid value 'inf' for --rate"},
        BadArguments{{"--scans-per-read", "0"}, "invalid value '0' for --scans-per-read"},
        BadArguments{{"--scans-per-read", "-4"}, "invalid value '-4' for --scans-per-read"},
        BadArguments{{"--scans-per-read", "3000000"},
                     "invalid value '3000000' for --scans-per-read: expected at most the 2097152 "
                     "scans the ring holds at 16 channels"},
        BadArguments{{"--channels", "17"},
                     "invalid value '17' for --channels: expected a whole number from 1 to 16"},
        BadArguments{{"--channels", "0"}, "invalid value '0' for --channels"},
        BadArguments{{"--channels", " 3"}, "invalid value ' 3' for --channels"},
        BadArguments{{"--seconds", "-1"}, "invalid value '-1' for --seconds"},
        BadArguments{{"--reads", "0"}, "invalid value '0' for --reads"},
        BadArguments{{"--seconds", "5", "--reads", "3"},
                     "--seconds 5 and --reads 3 exclude each other"},
        BadArguments{{"--dac0", "65536"},
                     "invalid value '65536' for --dac0: expected a whole number from 0 to 65535"},
        BadArguments{{"--dac1", "0x10"}, "invalid value '0x10' for --dac1"},
        BadArguments{{"--preset", "31k", "--ramp-channel", "3"},
                     "invalid value '3' for --ramp-channel: expected a channel the run scans, 0 "
                     "to 2"},
        BadArguments{{"--ramp-channel", "16"}, "invalid value '16' for --ramp-channel"},
        BadArguments{{"--max-lost", "-1"}, "invalid value '-1' for --max-lost"},
        BadArguments{{"--max-timeouts", "1.5"}, "invalid value '1.5' for --max-timeouts"},
        BadArguments{{"--bogus"}, "Unknown option 'bogus'"},
        BadArguments{{"--rate"}, "Missing value after '--rate'"},
        BadArguments{{"extra"}, "unexpected argument 'extra'"},
        BadArguments{{"--export-csv", "run.h5"},
                     "--export-csv RECORDING needs the output file: --export-csv RECORDING "
                     "OUT.csv"},
        BadArguments{{"--export-csv", "run.h5", "a.csv", "b.csv"}, "unexpected argument 'b.csv'"},
        BadArguments{{"--from", "1"}, "--from needs --export-csv"},
        BadArguments{{"--export-csv", "run.h5", "out.csv", "--interval", "-1"},
                     "invalid value '-1' for --interval: expected a number of seconds, 0 or more"},
        BadArguments{{"--record"}, "Missing value after '--record'"}));

// A preset fills in a whole set of values, and a single option replaces its own value even when it
// stands before --preset, as --channels 4 does here.
TEST(Options, SingleSettingsOverrideThePresetWhateverTheirOrder)
{
    CliHarness cli;
    ASSERT_EQ(cli.run({"--channels", "4", "--preset", "25k", "--rate", "1000.5", "--reads", "1"}),
              0);
    const auto starts = cli.device.callsOf("ADC_FullStartRing");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_DOUBLE_EQ(starts[0].number, 1000.5);
    // The low half of the byte is the first channel and the high half the last: 0 | 3 << 4 = 0x30.
    EXPECT_EQ(starts[0].config.at(18), 0x30); // four channels
    EXPECT_EQ(starts[0].args.at(3), 5u);      // the 25k preset's ring option
    // The scans per read come from the preset as well, because no --scans-per-read was given.
    EXPECT_EQ(cli.device.callsOf("ADC_ReadData").at(0).args.at(1), 5000u);
}

} // namespace
