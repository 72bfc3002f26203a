// The real program with the real stand-in library, run as a child process and checked from
// outside: exit status, JSON lines, and the stand-in's call trace on stderr.
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Filled by position in the return statement of finish(), so the order of the fields here must
// match the order of the values there.
struct Finished {
    int exitCode = -1;
    QByteArray out;
    QStringList trace; // the stand-in's call trace, one call a line
    // Holds the whole of stderr with the trace lines still in it; messages() takes them out when a
    // test wants the program's own words.
    QString err;
};

// Starts from the test's own environment and applies `extra` last, so a test can replace or remove
// an inherited variable and even the trace setting made here.
QProcessEnvironment environment(const std::map<QString, QString> &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Descriptor 2 is stderr, so the calls arrive mixed with the program's messages and finish()
    // has to pick them apart.
    env.insert(QStringLiteral("VORTAQ_TRACE_FD"), QStringLiteral("2"));
    for (const auto &[name, value] : extra)
        if (value.isNull()) // a null value: not set at all
            env.remove(name);
        else
            env.insert(name, value);
    return env;
}

// A failed ASSERT leaves this helper but not the test that called it. The test then goes on to
// finish(), which fails too, as there is no process to wait for.
void start(QProcess &p, const QStringList &arguments, const std::map<QString, QString> &env = {})
{
    p.setProcessEnvironment(environment(env));
    p.start(QStringLiteral(RING_ETEST_CLI_EXE), arguments);
    ASSERT_TRUE(p.waitForStarted(10000));
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. It returns what is still
// unread: stderr that a test has taken before this call must be put back in front by that test.
Finished finish(QProcess &p)
{
    EXPECT_TRUE(p.waitForFinished(60000));
    // Qt's exit code means something just after a normal exit, so a child killed by a signal has
    // to fail here and not at some odd number later.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Anchored to the start of the line, so a message that merely mentions a call is not counted
    // as one: "ADC_ReadData ..." matches, "ring-etest-cli: ... GetDevices ..." does not.
    static const QRegularExpression call(
        QStringLiteral("^(VORTAQ_|GetDevices|ADC_|DIO_|DACDirect)"));
    const QStringList trace = err.split('\n').filter(call);
    return {p.exitCode(), p.readAllStandardOutput(), trace, err};
}

// The plain path for a test that does nothing to the child between its start and its end. Tests
// that redirect stdout, send a signal or need the process itself call start() and finish() on
// their own.
Finished runToEnd(const QStringList &arguments, const std::map<QString, QString> &env = {})
{
    QProcess p;
    start(p, arguments, env);
    return finish(p);
}

// Parses each line on its own. A line that is not a JSON object fails the test but still adds an
// empty object, so the count stays that of the non-empty lines.
std::vector<QJsonObject> jsonLines(const QByteArray &text)
{
    std::vector<QJsonObject> out;
    // Text that ends in a newline splits into one empty piece more than it has lines; that piece
    // is skipped and not parsed.
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(doc.isObject());
        out.push_back(doc.object());
    }
    return out;
}

TEST(CliEndToEnd, Preset31kForThreeSecondsPasses)
{
    const Finished f = runToEnd({"--preset", "31k", "--seconds", "3", "--json"});
    ASSERT_EQ(f.exitCode, 0) << f.out.toStdString();
    const auto lines = jsonLines(f.out);
    // Three seconds must give at least two health lines and the summary; the loop and back() below
    // count on this.
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["type"].toString(), "health");
        // Health lines may come late but not early: the first at 1 second or more, the second at 2
        // or more. An upper bound would fail on a busy machine.
        EXPECT_GE(lines[i]["seconds"].toDouble(), double(i + 1));
        EXPECT_GT(lines[i]["scans"].toInteger(), 0);
    }
    const QJsonObject &s = lines.back();
    EXPECT_EQ(s["type"].toString(), "summary");
    EXPECT_EQ(s["verdict"]["exitCode"].toInt(), 0);
    // 10,000,000 / 325 is about 30769.23 Hz, so the summary has to give the rate really reached
    // and not the preset's nominal one.
    EXPECT_NEAR(s["realRateHz"].toDouble(), 1e7 / 325, 1e-6); // the stand-in's divisor
    EXPECT_EQ(s["scansLost"].toInteger(), 0);
    EXPECT_GE(s["seconds"].toDouble(), 3.0);
    // Each read delivers a full 6144 scans, so 15 reads must have counted 92160. A partial or
    // doubly counted read breaks the equation.
    EXPECT_EQ(s["counters"]["scans"].toInteger(), 6144 * s["counters"]["reads"].toInteger());
    // The summary gives the path with links resolved, so the expected one is resolved in the same
    // way.
    EXPECT_EQ(s["library"].toString(),
              QFileInfo(QStringLiteral(VORTAQ_LIBRARY)).canonicalFilePath());
    // Holds the program's own count against the calls the library saw, two sources that do not
    // depend on each other.
    EXPECT_EQ(f.trace.filter(QStringLiteral("ADC_ReadData scans_in=6144")).size(),
              s["counters"]["reads"].toInteger());
}

TEST(CliEndToEnd, CallsTheStandInInTheWindowsOrderWithTheDacsBeforeTheStart)
{
    // A limit in reads, not seconds, fixes the number of calls, which lets the whole sequence be
    // compared exactly.
    const Finished f = runToEnd({"--preset", "31k", "--reads", "2", "--dac1", "40000"});
    ASSERT_EQ(f.exitCode, 0);
    // Just the first word of each trace line, the name of the call; arguments and results are
    // checked separately below.
    QStringList names;
    for (const QString &line : f.trace)
        names << line.section(' ', 0, 0);
    QStringList expected;
    // These 32 closes take the trace indexes 0 to 31, which puts GetDevices at 32, DACDirect at 33
    // and ADC_FullStartRing at 34.
    for (int i = 0; i < 32; ++i)
        expected << "VORTAQ_CloseDevice";
    expected << "GetDevices"
             << "DACDirect"
             << "ADC_FullStartRing"
             << "ADC_ReadData"
             << "ADC_ReadData"
             << "ADC_BulkContinuousEnd";
    EXPECT_EQ(names, expected);
    ASSERT_EQ(f.trace.size(), expected.size());
    // The value of --dac1 must reach the call unchanged, on channel 1, and the call must return 0.
    EXPECT_TRUE(f.trace[33].startsWith("DACDirect device=0xfffffffd channel=1 counts=40000 -> 0"));
    // contains() leaves open what stands before "block="; the name of the call at this index is
    // already fixed by the list above.
    EXPECT_TRUE(f.trace[34].contains("block=010101010101010101010101010101010005200000 "
                                     "stream=:NONE: rate=30722 ring=67108864 option=6 -> 0"))
        << f.trace[34].toStdString();
}

TEST(CliEndToEnd, OverrunExitsFourAndNamesTheLostRange)
{
    const Finished f =
        runToEnd({"--seconds", "2", "--ramp-channel", "2", "--json"},
                 {{"VORTAQ_TEST_RING_SCANS", "20000"}, {"VORTAQ_TEST_STALL", "5:1000"}});
    ASSERT_EQ(f.exitCode, 4) << f.out.toStdString();
    // Result 111 with a discarded range is how the trace shows the overrun. There must be exactly
    // one, since the summary is compared with this one range.
    const QStringList overruns = f.trace.filter(QStringLiteral("-> 111 discarded="));
    ASSERT_EQ(overruns.size(), 1) << f.trace.join('\n').toStdString();
    // Takes the first and last discarded scan from the end of the line: "discarded=500..899" gives
    // 500 and 899. Both ends belong to the gap, as do firstScan and lastScan.
    const auto m =
        QRegularExpression(QStringLiteral("discarded=(\\d+)\\.\\.(\\d+)$")).match(overruns[0]);
    ASSERT_TRUE(m.hasMatch());
    // The gaps stand in the summary, the last JSON line; the health lines before it are not looked
    // at.
    const QJsonArray gaps = jsonLines(f.out).back()["gaps"].toArray();
    ASSERT_EQ(gaps.size(), 1);
    EXPECT_EQ(gaps[0]["cause"].toString(), "overrun");
    // The program claims to know the range exactly, so both ends are compared for equality and not
    // within a tolerance.
    EXPECT_TRUE(gaps[0]["exact"].toBool());
    EXPECT_EQ(gaps[0]["firstScan"].toInteger(), m.captured(1).toLongLong());
    EXPECT_EQ(gaps[0]["lastScan"].toInteger(), m.captured(2).toLongLong());
}

// The parameter is the number of the signal sent to the running program.
class CliSignals : public ::testing::TestWithParam<int> {};

TEST_P(CliSignals, EndTheRunCleanlyAndExit130)
{
    QProcess p;
    // The 60 seconds are far more than the test needs: a run that ends early can have ended
    // through the signal, which the last check of the test relies on.
    start(p, {"--preset", "31k", "--seconds", "60", "--json"});
    // Wait for the first reads, then stop the run in the middle.
    QByteArray err;
    while (err.count("ADC_ReadData") < 2 && p.waitForReadyRead(5000))
        err += p.readAllStandardError();
    // The loop above also ends when five seconds bring nothing new. Without this check the signal
    // might then hit a program that has not begun to read.
    ASSERT_GE(err.count("ADC_ReadData"), 2);
    ASSERT_EQ(::kill(pid_t(p.processId()), GetParam()), 0);
    Finished f = finish(p);
    EXPECT_EQ(f.exitCode, 130);
    // What the loop has read is no longer in the process, so it goes in front of the rest to give
    // the calls in their order.
    const QStringList trace = QString::fromUtf8(err).split('\n', Qt::SkipEmptyParts) + f.trace;
    ASSERT_FALSE(trace.isEmpty());
    // The device must be stopped as the very last call; a program that simply died from the signal
    // would leave ADC_ReadData at the end.
    EXPECT_TRUE(trace.last().startsWith("ADC_BulkContinuousEnd device=0xfffffffd -> 0 running=0"))
        << trace.last().toStdString();
    const QJsonObject s = jsonLines(f.out).back();
    EXPECT_EQ(s["verdict"]["exitCode"].toInt(), 130);
    // Two codes on purpose: the verdict is 130 because the run was interrupted, while the run
    // itself ended with 0, without an error.
    EXPECT_EQ(s["end"]["code"].toInt(), 0);
    EXPECT_LT(s["seconds"].toDouble(), 30.0);
}

// 130 is 128 plus the 2 of SIGINT. SIGTERM is 15, yet the program answers it with 130 as well and
// not with 143.
INSTANTIATE_TEST_SUITE_P(IntAndTerm, CliSignals, ::testing::Values(SIGINT, SIGTERM));

TEST(CliEndToEnd, UsageErrorCallsNoDevice)
{
    const Finished f = runToEnd({"--channels", "17"});
    EXPECT_EQ(f.exitCode, 1);
    // Not even the VORTAQ_CloseDevice calls that come first in a normal run may appear: the
    // arguments are judged before the library is used.
    EXPECT_TRUE(f.trace.isEmpty()) << f.trace.join('\n').toStdString();
    EXPECT_TRUE(f.out.isEmpty());
}

// Arguments whose "@name" stands for a file of that name in `dir`.
QStringList inFolder(QStringList arguments, const QTemporaryDir &dir)
{
    // Works on its own copy of the list. "@x.h5" becomes the path of x.h5 in `dir`, other
    // arguments stay as they are. The table of cases needs this because it is built before a test
    // has its folder.
    for (QString &a : arguments)
        if (a.startsWith(QLatin1Char('@')))
            a = dir.filePath(a.mid(1));
    return arguments;
}

// One row of the table: arguments that must be refused, and how the refusal on stderr begins after
// the program's name.
struct ModeError {
    QStringList arguments;
    const char *message;
};

// GoogleTest finds this by its name and parameter types and prints the arguments of a failed case
// instead of the raw bytes of the struct.
void PrintTo(const ModeError &e, std::ostream *os)
{
    *os << e.arguments.join(' ').toStdString();
}

class CliModeErrors : public ::testing::TestWithParam<ModeError> {};

// A library that cannot be loaded: had the program opened it, it would exit with 2 and name it.
TEST_P(CliModeErrors, NameTheOptionAndTheModeBeforeAnyLibraryIsOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The library option is added to each case, so a program that opened the library first would
    // end with another code and another message.
    const Finished f = runToEnd(inFolder(GetParam().arguments, dir) +
                                QStringList{"--device-library", "/nonexistent/libvortaq.so"});
    EXPECT_EQ(f.exitCode, 1) << f.err.toStdString();
    // Compares the beginning only, so the program may add further text after the message.
    EXPECT_TRUE(f.err.startsWith(QStringLiteral("ring-etest-cli: ") + GetParam().message))
        << f.err.toStdString();
    EXPECT_FALSE(f.err.contains("nonexistent")) << f.err.toStdString();
    EXPECT_TRUE(f.trace.isEmpty()) << f.trace.join('\n').toStdString();
    EXPECT_TRUE(f.out.isEmpty());
    // Some cases name files to write; an empty folder shows that the refusal came before one of
    // them was created.
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "no file was written";
}

// In the --export-csv row two options are wrong and --seconds comes first on the command line, yet
// the message must name --preset. The first row shows that a plain bad value is refused just as
// early.
INSTANTIATE_TEST_SUITE_P(
    Table, CliModeErrors,
    ::testing::Values(
        ModeError{{"--channels", "17"}, "invalid value '17' for --channels"},
        ModeError{{"--board-test", "--json", "--seconds", "3"},
                  "--seconds does not apply to --board-test: it is an option of a run"},
        ModeError{{"--board-test", "--record", "@x.h5"},
                  "--record does not apply to --board-test: it is an option of a run; for "
                  "--board-test, use --raw OUT.h5"},
        ModeError{{"--export-csv", "@rec.h5", "@out.csv", "--seconds", "3", "--preset", "25k"},
                  "--preset does not apply to --export-csv: it is an option of a run"},
        ModeError{{"--raw", "@x.h5", "--reads", "1"},
                  "--raw needs --board-test: a run does not take it; for a run, use --record "
                  "FILE"},
        ModeError{{"--print-default-plan", "--board-test"},
                  "--board-test and --print-default-plan exclude each other"}));

// --board-test --json writes the record to stdout, the same bytes as --results, and no table.
TEST(CliEndToEnd, BoardTestJsonWritesTheRecordAsResultsDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile plan(dir.filePath("plan.json"));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    // The smallest plan that still tests something: one digital step with an upper limit of 0
    // failing pins, so a single bad pin would turn the verdict.
    plan.write(R"({"planVersion": 1, "name": "port only", "steps": [
        {"kind": "digital", "limits": {"failingPins": {"high": 0}}}]})");
    // Closing writes out what the file object still buffers; the child would otherwise read an
    // empty or cut-off plan.
    plan.close();
    const Finished f = runToEnd({"--board-test", plan.fileName(), "--json", "--serial", "SN-9",
                                 "--results", dir.filePath("r.json")});
    ASSERT_EQ(f.exitCode, 0) << f.err.toStdString();
    // Shows that the step really read the port, so that "passed" does not come from a step that
    // did nothing.
    EXPECT_FALSE(f.trace.filter("DIO_ReadAll").isEmpty());
    QJsonParseError error{};
    // Takes the whole of stdout as one document. A table or a stray line beside the record would
    // make the parse fail.
    const QJsonObject record = QJsonDocument::fromJson(f.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << f.out.toStdString();
    EXPECT_EQ(record["serial"].toString(), "SN-9");
    EXPECT_EQ(record["plan"]["name"].toString(), "port only");
    EXPECT_EQ(record["verdict"]["result"].toString(), "passed");
    EXPECT_EQ(record["verdict"]["exitCode"].toInt(), 0);
    ASSERT_EQ(record["steps"].toArray().size(), 1);
    EXPECT_EQ(record["steps"][0]["kind"].toString(), "digital");
    QFile results(dir.filePath("r.json"));
    ASSERT_TRUE(results.open(QIODevice::ReadOnly));
    // Compares bytes, not parsed values, so spacing and the order of keys must agree too.
    EXPECT_EQ(f.out, results.readAll());
}

TEST(CliEndToEnd, VersionIsTheProjectVersion)
{
    const Finished f = runToEnd({"--version"});
    EXPECT_EQ(f.exitCode, 0);
    // The compiler joins the three literals into one. The comparison covers all of stdout, the
    // single newline included.
    EXPECT_EQ(f.out, QByteArray("ring-etest-cli " PROJECT_VERSION "\n"));
}

TEST(CliEndToEnd, FullStdoutExitsFiveAfterEndingTheRun)
{
    QProcess p;
    // Writes to /dev/full fail as if the disk were full. Stdout no longer comes to the test, so
    // only the exit code and stderr can be checked.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    start(p, {"--preset", "31k", "--reads", "2"});
    const Finished f = finish(p);
    EXPECT_EQ(f.exitCode, 5);
    ASSERT_FALSE(f.trace.isEmpty());
    // The failed write must not skip the end of the acquisition: the device is stopped first, then
    // the program exits.
    EXPECT_TRUE(f.trace.last().startsWith("ADC_BulkContinuousEnd"));
}

TEST(CliEndToEnd, ClosedPipeOnStdoutExitsFiveInsteadOfDying)
{
    int fds[2];
    // The flag closes both original descriptors in the child at exec. The copy made by dup2 does
    // not carry the flag and stays open as its stdout.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]); // nobody reads: the first report gets EPIPE, or SIGPIPE if not ignored
    QProcess p;
    // Runs in the child after Qt has set up its streams and before exec, so it replaces the stdout
    // Qt made. Only calls allowed between fork and exec may stand here.
    p.setChildProcessModifier([writeEnd = fds[1]] { ::dup2(writeEnd, STDOUT_FILENO); });
    start(p, {"--preset", "31k", "--seconds", "30", "--json"});
    ::close(fds[1]);
    const Finished f = finish(p);
    EXPECT_EQ(f.exitCode, 5);
    ASSERT_FALSE(f.trace.isEmpty());
    EXPECT_TRUE(f.trace.last().startsWith("ADC_BulkContinuousEnd"));
    // At about 30769 scans a second and 6144 a read, there are about 5 reads a second: some 150 in
    // the full 30 seconds, but fewer than 10 up to the first report.
    EXPECT_LT(f.trace.filter("ADC_ReadData").size(), 10); // stopped at the first report
}

TEST(CliEndToEnd, LibraryOnLdLibraryPathIsUsedAndNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The copy keeps the file name libvortaq.so, since the search along LD_LIBRARY_PATH goes by
    // name.
    const QString copy = dir.filePath(QStringLiteral("libvortaq.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORTAQ_LIBRARY), copy));
    const Finished f =
        runToEnd({"--preset", "31k", "--reads", "1", "--json"}, {{"LD_LIBRARY_PATH", dir.path()}});
    ASSERT_EQ(f.exitCode, 0);
    // The path must be that of the copy; the original has the same content, so nothing else in the
    // output would tell them apart.
    EXPECT_EQ(jsonLines(f.out).back()["library"].toString(), QFileInfo(copy).canonicalFilePath());
}

// --device-library names a build that ships or a file, ahead of LD_LIBRARY_PATH.
struct LibraryCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char *name;
    QString value;
    int exitCode;
    QString library;   // the file the summary names; empty: the run has no summary
    const char *error; // a part of the message on stderr, or empty
};

class DeviceLibraryOption : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(DeviceLibraryOption, ChoosesTheFile)
{
    const LibraryCase c = GetParam();
    QTemporaryDir dir; // a copy on LD_LIBRARY_PATH that the option must win over
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORTAQ_LIBRARY), dir.filePath("libvortaq.so")));
    QProcess p;
    // The copy on the path would work in each case, so a program that fell back to it would give
    // exit code 0 or the wrong file name.
    start(p, {"--device-library", c.value, "--preset", "31k", "--reads", "1", "--json"},
          {{"LD_LIBRARY_PATH", dir.path()}});
    const Finished f = finish(p);
    const QString &err = f.err;
    EXPECT_EQ(f.exitCode, c.exitCode) << err.toStdString();
    // Not tied to success: the comedi case exits with 2 and still has a summary that names its
    // library.
    if (!c.library.isEmpty()) {
        ASSERT_FALSE(jsonLines(f.out).empty()) << err.toStdString();
        EXPECT_EQ(jsonLines(f.out).back()["library"].toString(),
                  QFileInfo(c.library).canonicalFilePath());
    }
    if (*c.error) {
        EXPECT_TRUE(err.contains(QLatin1String(c.error))) << err.toStdString();
    }
}

// An empty value is a usage error with code 1, not the same as leaving the option out; a file that
// cannot be loaded gives 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceLibraryOption,
    ::testing::Values(
        LibraryCase{"stand_in", "stand-in", 0, VORTAQ_LIBRARY, ""},
        LibraryCase{"a_file", VORTAQ_LIBRARY, 0, VORTAQ_LIBRARY, ""},
        // No /dev/comedi<n> on this machine: the comedi build loads and finds no device.
        LibraryCase{"comedi_without_boards", "comedi", 2, VORTAQ_COMEDI_LIBRARY, ""},
        LibraryCase{"missing_file", "/nonexistent/libvortaq.so", 2, "",
                    "/nonexistent/libvortaq.so"},
        LibraryCase{"empty", "", 1, "", "--device-library"}),
    [](const auto &info) { return std::string(info.param.name); });

// From cron, ssh or root there is no runtime folder; Qt would say so on stderr in every mode.
TEST(CliEndToEnd, NoQtMessagesWithoutARuntimeFolderInAnyMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The null string makes environment() remove the variable. TMPDIR points into the test's
    // folder so that anything left behind can be found at the end.
    const std::map<QString, QString> noRuntime{{"XDG_RUNTIME_DIR", QString()},
                                               {"TMPDIR", dir.path()}};
    const QString recording = dir.filePath("rec.h5");
    // The order matters: the first mode writes the recording that the third one exports.
    const std::vector<QStringList> modes{
        {"--preset", "31k", "--reads", "2", "--record", recording},
        {"--board-test", "--report", dir.filePath("r.pdf"), "--results", dir.filePath("r.json")},
        {"--export-csv", recording, dir.filePath("out.csv")},
        {"--print-default-plan"}};
    // The pattern is searched in the whole of stderr, so it accepts the very beginning or the
    // place after a newline as the start of a line.
    static const QRegularExpression qtLine(QStringLiteral("(^|\\n)(QStandardPaths|qt\\.)"));
    for (const QStringList &arguments : modes) {
        const Finished f = runToEnd(arguments, noRuntime);
        EXPECT_EQ(f.exitCode, 0) << arguments.join(' ').toStdString() << f.err.toStdString();
        EXPECT_FALSE(f.err.contains(qtLine)) << arguments.join(' ').toStdString() << "\n"
                                             << f.err.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("r.pdf")).size() > 0);
    // The folder made for Qt is gone again.
    EXPECT_TRUE(
        QDir(dir.path()).entryList({"ring-etest-cli-runtime-*"}, QDir::AllEntries).isEmpty());
}

// The messages on stderr beside the stand-in's trace.
QStringList messages(const Finished &f)
{
    // Removes one line for each traced call and keeps the order of the rest. The text and the
    // trace must come from the same run.
    QStringList lines = f.err.split('\n', Qt::SkipEmptyParts);
    for (const QString &call : f.trace)
        lines.removeOne(call);
    return lines;
}

class CliExport : public ::testing::Test {
protected:
    // Makes a fresh two-second recording for each test. If an ASSERT fails here, GoogleTest does
    // not run the test's body.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const Finished f = runToEnd({"--preset", "31k", "--seconds", "2", "--record", recording});
        ASSERT_EQ(f.exitCode, 0) << f.err.toStdString();
    }

    QTemporaryDir dir;
    // Built from `dir`, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    QString recording = dir.filePath("rec.h5");
};

TEST_F(CliExport, DashWritesToStdoutWhatAFileGets)
{
    const Finished toStdout = runToEnd({"--export-csv", recording, "-", "--from", "0.5"});
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err.toStdString();
    const Finished fromHalf =
        runToEnd({"--export-csv", recording, dir.filePath("half.csv"), "--from", "0.5"});
    ASSERT_EQ(fromHalf.exitCode, 0);
    QFile half(dir.filePath("half.csv"));
    ASSERT_TRUE(half.open(QIODevice::ReadOnly));
    // Two empty outputs would be equal as well; the minimum size makes the comparison below mean
    // something.
    EXPECT_GT(toStdout.out.size(), 100000);
    EXPECT_EQ(toStdout.out, half.readAll());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("-"))); // the children's folder is ours
    EXPECT_TRUE(messages(toStdout).isEmpty()) << toStdout.err.toStdString();
}

TEST_F(CliExport, AReaderThatGoesAwayEndsItWithFiveAndOneLine)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]); // as `| head` that has read its lines
    QProcess p;
    p.setChildProcessModifier([writeEnd = fds[1]] { ::dup2(writeEnd, STDOUT_FILENO); });
    start(p, {"--export-csv", recording, "-"});
    ::close(fds[1]);
    const Finished f = finish(p);
    EXPECT_EQ(f.exitCode, 5);
    // Silence is accepted as well as one line; what must not come is an error for each row that
    // could not be written.
    EXPECT_LE(messages(f).size(), 1) << f.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("-"))); // the children's folder is ours
}

TEST(CliDevices, ListDevicesNamesTheStandInsOneDevice)
{
    const Finished f = runToEnd({"--list-devices"});
    EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
    EXPECT_EQ(f.out, QByteArray("0\n"));
    // Listing may ask which devices exist but must not touch one: no analog, digital or DAC call
    // is allowed in the trace.
    EXPECT_EQ(f.trace.filter(QRegularExpression("^(ADC_|DIO_|DACDirect)")), QStringList{});
}

TEST(CliDevices, DeviceZeroRunsOnIndexZero)
{
    const Finished f = runToEnd({"--preset", "31k", "--reads", "2", "--device", "0"});
    ASSERT_EQ(f.exitCode, 0) << f.err.toStdString();
    const QStringList start = f.trace.filter("ADC_FullStartRing");
    ASSERT_EQ(start.size(), 1);
    // The chosen index goes into the call itself; without --device the same call site is given
    // 0xfffffffd, as the tests above show.
    EXPECT_TRUE(start.first().contains("device=0x00000000")) << start.first().toStdString();
}

TEST(CliDevices, AnIndexWithoutADeviceExitsTwoBeforeTheRingStart)
{
    // Both a run and a board test have to refuse the index, with the same code and the same words.
    for (const QStringList &mode : {QStringList{"--reads", "2"}, QStringList{"--board-test"}}) {
        const Finished f = runToEnd(mode + QStringList{"--device", "5"});
        EXPECT_EQ(f.exitCode, 2) << f.err.toStdString();
        // Bit n of the mask stands for index n: 0x00000001 has bit 0 set and bit 5 clear, so index
        // 5 is refused and the message lists 0.
        EXPECT_TRUE(f.err.contains("ring-etest-cli: no device at index 5: GetDevices reported "
                                   "0x00000001 (devices at 0)"))
            << f.err.toStdString();
        EXPECT_EQ(f.trace.filter(QRegularExpression("^(ADC_|DIO_|DACDirect)")), QStringList{});
        EXPECT_TRUE(f.out.isEmpty());
    }
}

} // namespace
