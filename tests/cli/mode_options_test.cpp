// Every option belongs to modes: given in another, it is a usage error that names the option
// and the mode, and nothing is started; given in its own, it does its work.
#include "cli_harness.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One command line and what it has to lead to. The mode serves the failure output only; the exit
// code decides how the fragment is matched.
struct ModeCase {
    const char *mode;
    QStringList arguments; // "@name": a file of that name in a fresh folder
    int exitCode;
    const char *fragment; // of the message (a usage error: its start) or of the report
};

// GoogleTest finds this by the type of its argument, so it has to stand in the namespace of
// ModeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.mode << ": " << c.arguments.join(' ').toStdString();
}

// A plan of one step the recording fake passes: port A, read back as written.
constexpr char kDigitalPlan[] =
    R"({"planVersion": 1, "steps": [{"kind": "digital", "limits": {"failingPins": {"high": 0}}}]})";

// Gives each case a fresh folder holding only plan.json, and a fresh harness whose port reads back
// what was written.
class ModeOptions : public ::testing::TestWithParam<ModeCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QFile plan(dir_.filePath(QStringLiteral("plan.json")));
        ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
        plan.write(kDigitalPlan);
        // Closed before the program opens the plan by its path, so that the buffered text is on
        // disk.
        plan.close();
        // Answers a read of the port with the value last written, or 0 before the first write. The
        // board test then finds no differing pin, and failingPins stays at 0, within the plan's
        // upper limit of 0.
        cli_.device.onReadAll = [this](std::uint32_t *levels) {
            const auto writes = cli_.device.callsOf("DIO_WriteAll");
            *levels = writes.empty() ? 0u : std::uint32_t(writes.back().args.at(1));
            return device::kSuccess;
        };
    }

    // Works on its own copy of the arguments, so the case printed on failure keeps its short form.
    // "@r.json" becomes the path of r.json in the test's folder; arguments without the sign pass
    // unchanged.
    int run(QStringList arguments)
    {
        for (QString &a : arguments)
            if (a.startsWith(QLatin1Char('@')))
                a = dir_.filePath(a.mid(1));
        return cli_.run(arguments);
    }

    QTemporaryDir dir_;
    CliHarness cli_;
};

// One body serves both halves of the table. Exit code 1 marks a usage error, which must leave no
// trace; any other code means the options were accepted and the mode itself gave the answer, be it
// a success or a failure of its own.
TEST_P(ModeOptions, ForeignOptionsAreRefusedAndOwnOnesWork)
{
    const ModeCase &c = GetParam();
    ASSERT_EQ(run(c.arguments), c.exitCode) << cli_.err.text.toStdString();
    const QString err = QString::fromUtf8(cli_.err.text);
    if (c.exitCode == 1) {
        // The message is matched from its beginning, so the option at fault has to be named first.
        // A fragment that ends in a newline also fixes where the message stops: --record in an
        // export gets no further advice after "an option of a run".
        EXPECT_TRUE(err.startsWith(QStringLiteral("ring-etest-cli: ") + c.fragment))
            << err.toStdString();
        // Not even GetDevices may have been called, so the options have to be checked before the
        // device is looked for.
        EXPECT_TRUE(cli_.device.calls.empty()) << "nothing was started";
        EXPECT_TRUE(cli_.out.text.isEmpty());
        // SetUp put plan.json there, so it is the one file allowed. An output opened before the
        // check, such as out.csv, would show up here.
        EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files) == QStringList{"plan.json"})
            << "no file was written";
    } else {
        // Both streams are searched together, because a report goes to one and an error of the
        // mode, such as a missing recording, to the other.
        EXPECT_TRUE(QString::fromUtf8(cli_.out.text + cli_.err.text).contains(c.fragment))
            << (cli_.out.text + cli_.err.text).toStdString();
    }
}

// The run's options, each given to the CSV export.
const ModeCase kRunOptionsInExport[] = {
    {"export",
     {"--preset", "25k"},
     1,
     "--preset does not apply to --export-csv: it is an option of a run"},
    {"export", {"--rate", "1000"}, 1, "--rate does not apply to --export-csv"},
    {"export", {"--scans-per-read", "10"}, 1, "--scans-per-read does not apply to --export-csv"},
    {"export", {"--channels", "3"}, 1, "--channels does not apply to --export-csv"},
    {"export", {"--seconds", "3"}, 1, "--seconds does not apply to --export-csv"},
    {"export", {"--reads", "3"}, 1, "--reads does not apply to --export-csv"},
    {"export", {"--dac0", "100"}, 1, "--dac0 does not apply to --export-csv"},
    {"export", {"--dac1", "100"}, 1, "--dac1 does not apply to --export-csv"},
    {"export", {"--ramp-channel", "2"}, 1, "--ramp-channel does not apply to --export-csv"},
    {"export", {"--max-lost", "0"}, 1, "--max-lost does not apply to --export-csv"},
    {"export", {"--max-timeouts", "0"}, 1, "--max-timeouts does not apply to --export-csv"},
    {"export", {"--require-caught-up"}, 1, "--require-caught-up does not apply to --export-csv"},
    {"export",
     {"--json"},
     1,
     "--json does not apply to --export-csv: it is an option of a run and --board-test"},
    {"export",
     {"--record", "@r.h5"},
     1,
     "--record does not apply to --export-csv: it is an option of a run\n"},
    {"export",
     {"--serial", "S1"},
     1,
     "--serial does not apply to --export-csv: it is an option of --board-test"},
};

// These cases share the start of their command line, so the table above holds only the foreign
// option. in.h5 does not exist: if the program opened the recording before checking its options,
// the case would end with the export's own error and code 5 instead of 1.
INSTANTIATE_TEST_SUITE_P(
    RunOptionsInExport, ModeOptions, ::testing::ValuesIn([] {
        std::vector<ModeCase> rows;
        // Taken by value, since the table is const and the arguments are rewritten. {"--rate",
        // "1000"} becomes --export-csv @in.h5 @out.csv --rate 1000.
        for (ModeCase c : kRunOptionsInExport) {
            c.arguments = QStringList{"--export-csv", "@in.h5", "@out.csv"} + c.arguments;
            rows.push_back(c);
        }
        return rows;
    }()));

// The wording depends on the side the error is met from. A run has no mode option of its own, so
// there the message says which mode the option needs; in a named mode it says that the option does
// not apply and where it belongs. --device shows three stages: 32 is refused as a value with code
// 1, 5 is a valid index that the harness does not report and ends with code 2, and 0 works.
// --device-library is accepted in all five modes. A new option needs a row in its own mode as well
// as in a foreign one.
INSTANTIATE_TEST_SUITE_P(
    Table, ModeOptions,
    ::testing::Values(
        // A run: its own options, and those of the board test and the export.
        ModeCase{"run",
                 {"--preset", "31k", "--reads", "2", "--json", "--max-lost", "0",
                  "--device-library", "stand-in"},
                 0,
                 R"("type":"summary")"},
        ModeCase{"run",
                 {"--serial", "S1"},
                 1,
                 "--serial needs --board-test or --line-report: a run does not take it"},
        ModeCase{"run", {"--results", "@r.json"}, 1, "--results needs --board-test"},
        ModeCase{"run", {"--junit", "@r.xml"}, 1, "--junit needs --board-test"},
        ModeCase{"run", {"--report", "@r.pdf"}, 1, "--report needs --board-test"},
        ModeCase{"run",
                 {"--raw", "@r.h5"},
                 1,
                 "--raw needs --board-test: a run does not take it; for a run, use --record FILE"},
        ModeCase{"run", {"--from", "1"}, 1, "--from needs --export-csv: a run does not take it"},
        ModeCase{"run", {"--to", "2"}, 1, "--to needs --export-csv"},
        ModeCase{"run", {"--interval", "1"}, 1, "--interval needs --export-csv"},
        // The board test: its own options, --json among them, and a run's.
        ModeCase{"board test",
                 {"--board-test", "@plan.json", "--serial", "SN-7", "--results", "@r.json",
                  "--junit", "@r.xml", "--raw", "@r.h5", "--device-library", "stand-in"},
                 0,
                 "Verdict: passed"},
        ModeCase{"board test",
                 {"--board-test", "@plan.json", "--json", "--serial", "SN-7"},
                 0,
                 R"("serial": "SN-7")"},
        ModeCase{"board test",
                 {"--board-test", "--seconds", "3"},
                 1,
                 "--seconds does not apply to --board-test: it is an option of a run"},
        ModeCase{"board test",
                 {"--board-test", "--preset", "25k"},
                 1,
                 "--preset does not apply to --board-test"},
        ModeCase{"board test",
                 {"--board-test", "--dac0", "100"},
                 1,
                 "--dac0 does not apply to --board-test"},
        ModeCase{"board test",
                 {"--board-test", "--record", "@x.h5"},
                 1,
                 "--record does not apply to --board-test: it is an option of a run; for "
                 "--board-test, use --raw OUT.h5"},
        ModeCase{"board test",
                 {"--board-test", "--from", "1"},
                 1,
                 "--from does not apply to --board-test: it is an option of --export-csv"},
        // The export: its own options (the recording is missing: the export itself says so).
        ModeCase{"export",
                 {"--export-csv", "@in.h5", "@out.csv", "--from", "1", "--to", "2", "--interval",
                  "0.5", "--device-library", "stand-in"},
                 5,
                 "in.h5"},
        // The default plan: its own options, and others'.
        ModeCase{"print plan",
                 {"--print-default-plan", "--device-library", "stand-in"},
                 0,
                 R"("planVersion": 1)"},
        ModeCase{"print plan",
                 {"--print-default-plan", "--json"},
                 1,
                 "--json does not apply to --print-default-plan: it is an option of a run and "
                 "--board-test"},
        ModeCase{"print plan",
                 {"--print-default-plan", "--serial", "S1"},
                 1,
                 "--serial does not apply to --print-default-plan"},
        ModeCase{"print plan",
                 {"--print-default-plan", "--seconds", "3"},
                 1,
                 "--seconds does not apply to --print-default-plan"},
        // The device list: a mode of its own; --device belongs to a run and the board test.
        ModeCase{"list devices", {"--list-devices", "--device-library", "stand-in"}, 0, "0\n"},
        ModeCase{"list devices",
                 {"--list-devices", "--device", "0"},
                 1,
                 "--device does not apply to --list-devices: it is an option of a run and "
                 "--board-test"},
        ModeCase{"list devices",
                 {"--list-devices", "--json"},
                 1,
                 "--json does not apply to --list-devices"},
        ModeCase{"run", {"--reads", "2", "--device", "0"}, 0, "Verdict:"},
        ModeCase{"run",
                 {"--reads", "2", "--device", "5"},
                 2,
                 "no device at index 5: GetDevices reported 0x00000001 (devices at 0)"},
        ModeCase{"run",
                 {"--device", "32"},
                 1,
                 "invalid value '32' for --device: expected an index from 0 to 31"},
        ModeCase{
            "board test", {"--board-test", "@plan.json", "--device", "0"}, 0, "Verdict: passed"},
        ModeCase{"board test",
                 {"--board-test", "@plan.json", "--device", "3"},
                 2,
                 "no device at index 3"},
        ModeCase{"export",
                 {"--export-csv", "@in.h5", "@out.csv", "--device", "0"},
                 1,
                 "--device does not apply to --export-csv: it is an option of a run and "
                 "--board-test"},
        ModeCase{"two modes",
                 {"--print-default-plan", "--list-devices"},
                 1,
                 "--print-default-plan and --list-devices exclude each other: give one"},
        // Two modes at once.
        ModeCase{"two modes",
                 {"--board-test", "--print-default-plan"},
                 1,
                 "--board-test and --print-default-plan exclude each other: give one"},
        ModeCase{"two modes",
                 {"--export-csv", "@in.h5", "@out.csv", "--print-default-plan"},
                 1,
                 "--export-csv and --print-default-plan exclude each other: give one"},
        // Qt's --help-all is the help, never a run.
        ModeCase{"help", {"--help-all", "--reads", "1"}, 0, "[run] Run for N reads"}));

} // namespace
