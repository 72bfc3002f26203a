// --summary RECORDING [--json]: the recording's duration, channels, rate, scans, gaps and per
// channel statistics, from its summary; a file that is no recording gives one line and exit 5.
#include "cli_harness.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Checks --summary against a recording that the program has just made itself. For each test, SetUp
// records 3 reads of 3 channels into a temporary directory, which at 2 scans a read gives 6 scans
// without gaps. The tests then run the command in a harness of their own and look at its table,
// its JSON object or its error line.
class SummaryCommand : public ::testing::Test {
protected:
    // The recording harness is local, so it is gone before a test opens the file. A fatal failure
    // here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CliHarness recorder;
        ASSERT_EQ(recorder.run({"--reads", "3", "--channels", "3", "--record", recording}), 0)
            << recorder.err.text.toStdString();
    }

    QTemporaryDir dir;
    // Declared after dir, whose path it needs when it is initialised.
    QString recording = dir.filePath("run.h5");
};

TEST_F(SummaryCommand, PrintsTheRecordingAndItsChannelsAsATable)
{
    CliHarness cli;
    ASSERT_EQ(cli.run({"--summary", recording}), 0) << cli.err.text.toStdString();
    const QString text = QString::fromUtf8(cli.out.text);
    EXPECT_TRUE(text.contains("(layout 2)")) << text.toStdString();
    EXPECT_TRUE(text.contains("Channels     3\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Scans        6 recorded of 6 in the stream\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Gaps         0, 0 scans\n")) << text.toStdString();
    // Channels are numbered from 0, so ch2 is the third and last row; the leading newline ties the
    // match to the start of a line.
    EXPECT_TRUE(text.contains("\nch2 ")) << text.toStdString();
    EXPECT_TRUE(cli.err.text.isEmpty());
}

TEST_F(SummaryCommand, WithJsonGivesOneObjectWhoseFiguresMatchTheScans)
{
    CliHarness cli;
    ASSERT_EQ(cli.run({"--summary", recording, "--json"}), 0) << cli.err.text.toStdString();
    ASSERT_TRUE(cli.out.text.endsWith('\n'));
    // One newline, and that at the end, means the object is written on a single line.
    EXPECT_EQ(cli.out.text.count('\n'), 1);
    const QJsonObject o = QJsonDocument::fromJson(cli.out.text).object();
    EXPECT_EQ(o["channels"].toInt(), 3);
    EXPECT_EQ(o["recorded_scans"].toInt(), 6);
    EXPECT_EQ(o["layout_version"].toInt(), 2);
    EXPECT_GT(o["clock_rate_hz"].toDouble(), 0);
    // The rate is taken from the same object, so the check holds whatever rate the run used.
    EXPECT_DOUBLE_EQ(o["duration_s"].toDouble(), 6 / o["clock_rate_hz"].toDouble());
    const QJsonArray channels = o["per_channel"].toArray();
    ASSERT_EQ(channels.size(), 3);
    // Channel 2 is the fake's ramp: six codes one step apart.
    const QJsonObject ramp = channels[2].toObject();
    EXPECT_EQ(ramp["scans"].toInt(), 6);
    // Six codes in a row span five steps: 5 * 20 / 65536 is about 0.001526 V.
    EXPECT_NEAR(ramp["max"].toDouble() - ramp["min"].toDouble(), 5 * 20.0 / 65536, 1e-9);
    EXPECT_LE(ramp["min"].toDouble(), ramp["mean"].toDouble());
    EXPECT_GE(ramp["max"].toDouble(), ramp["mean"].toDouble());
}

TEST_F(SummaryCommand, AFileThatIsNoRecordingGivesOneLineAndExitCode5)
{
    const QString bogus = dir.filePath("bogus.h5");
    QFile f(bogus);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an HDF5 file at all");
    // Closing flushes the text, so that the command finds it in the file.
    f.close();
    CliHarness cli;
    EXPECT_EQ(cli.run({"--summary", bogus}), 5);
    const QString err = QString::fromUtf8(cli.err.text);
    EXPECT_TRUE(err.startsWith("ring-etest-cli: " + bogus + " is not a recording"))
        << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1);
    // The failure goes to the error stream alone; a reader of standard output gets no partial
    // table.
    EXPECT_TRUE(cli.out.text.isEmpty());
}

TEST_F(SummaryCommand, RunOptionsAreAUsageError)
{
    CliHarness cli;
    // --seconds belongs to a run, so the combination is refused with exit 1 although the recording
    // itself is valid.
    EXPECT_EQ(cli.run({"--summary", recording, "--seconds", "3"}), 1);
    EXPECT_TRUE(cli.err.text.contains("--seconds does not apply to --summary"));
}

} // namespace
