// --record whose writer falls behind: the reads it dropped fail the run with exit 5, the reason
// naming them and the file's gap table that lists them; a loss of the run itself comes first.
#include "cli_harness.h"
#include "qt_printers.h"
#include "recording_reader.h"
#include "recording_view.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Runs the command line through CliHarness with --record and compares three accounts of one run:
// the exit code, the summary on standard output and the recording file itself. Most tests go
// through runHeld, which holds the recording's writer so that reads have to be dropped. How many
// are dropped is not fixed, so the tests take the number from the summary and check the other
// figures against it. The last test leaves the writer free, as the counterpart without drops.
constexpr std::uint64_t kScansPerRead = 6144; // the 31k preset
constexpr int kReads = 30;

// The summary is the last line, after the health lines. Trimming first matters: with the closing
// newline left in, the last piece of the split would be empty.
QJsonObject summaryOf(const QByteArray &out)
{
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return QJsonDocument::fromJson(lines.back()).object();
}

// Keeps the order of the reasons, which the precedence test compares. A summary without a verdict
// gives an empty list too.
QStringList reasonsOf(const QJsonObject &summary)
{
    QStringList reasons;
    for (const QJsonValue &reason : summary["verdict"]["reasons"].toArray())
        reasons << reason.toString();
    return reasons;
}

// Builds the whole sentence, so that a test can compare it for equality. Two dropped reads, for
// example, are reported as 2 * 6144 = 12288 scans.
QString dropReason(const QString &file, std::uint64_t reads)
{
    return QStringLiteral("the recording %1 is incomplete: %2 reads (%3 scans) were dropped "
                          "because the writer fell behind; the file's /gaps table lists them "
                          "as recording_drop")
        .arg(file)
        .arg(reads)
        .arg(reads * kScansPerRead);
}

class RecordingVerdict : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Must stay below dir, since members are initialised in the order of their declaration and
    // this one asks dir for a path.
    QString file = dir.filePath(QStringLiteral("run.h5"));
    CliHarness cli;

    // The flag has to be set before run starts. Channel 2 is named as the ramp so that skipped
    // scans can be noticed as well as dropped reads.
    int runHeld(QStringList extra = {})
    {
        cli.holdRecordingWriter = true;
        return cli.run(QStringList{"--json", "--preset", "31k", "--ramp-channel", "2", "--reads",
                                   QString::number(kReads), "--record", file} +
                       extra);
    }
};

TEST_F(RecordingVerdict, DroppedReadsFailWithExit5NamingThemAndTheGapTable)
{
    ASSERT_EQ(runHeld(), 5) << cli.out.text.toStdString();
    const QJsonObject s = summaryOf(cli.out.text);
    const std::uint64_t dropped = std::uint64_t(s["recording"]["droppedReads"].toInteger());
    // Without a drop the checks below would have nothing to prove, so the test stops here.
    ASSERT_GT(dropped, 0u) << "the held writer's queue took every read";
    EXPECT_EQ(s["verdict"]["result"].toString(), "report failed");
    // Comparing the whole list also shows that the drops are the only reason given.
    EXPECT_EQ(reasonsOf(s), QStringList{dropReason(file, dropped)});
    // Dropping reads is not a recording error: the file is still finished and readable, and the
    // error field stays null.
    EXPECT_TRUE(s["recording"]["error"].isNull());

    // The file holds the reads kept, and its gap table the ones dropped.
    recorder::RecordingReader reader;
    ASSERT_TRUE(reader.open(file.toStdString())) << reader.error();
    EXPECT_EQ(reader.reads().size() + dropped, std::size_t(kReads));
    std::uint64_t listed = 0;
    // The counts are summed, so it does not matter how many rows the drops are spread over. With 4
    // reads dropped, the file would hold 26 and the rows would add up to 24576 scans.
    for (const recorder::layout::GapRow &gap : reader.gaps()) {
        EXPECT_EQ(gap.cause, recorder::layout::GapCause::RecordingDrop);
        listed += gap.count;
    }
    EXPECT_EQ(listed, dropped * kScansPerRead);
}

TEST_F(RecordingVerdict, TheSummaryOfARecordingThatDroppedReadsLeavesTheDropsEmpty)
{
    ASSERT_EQ(runHeld(), 5) << cli.out.text.toStdString();
    recorder::RecordingView view;
    ASSERT_TRUE(view.open(file.toStdString())) << view.error();
    ASSERT_FALSE(view.gaps().empty());
    const auto whole = view.spanStatistics(view.firstScan(), view.endScan());
    ASSERT_EQ(whole.size(), 3u) << view.error();
    // Statistics over the full span count the recorded scans only, although the span includes the
    // gaps.
    EXPECT_EQ(whole[2].count, view.recordedScans());
    for (const recorder::ViewGap &gap : view.gaps()) {
        EXPECT_EQ(view.spanStatistics(gap.firstScan, gap.firstScan + gap.count)[2].count, 0u);
        // Entries that start in the span: none may reach past the gap's end.
        const std::vector<int> ramp{2};
        // Keeps the unsigned subtraction below from wrapping. A single dropped read already leaves
        // a gap of 6144 scans.
        ASSERT_GT(gap.count, 1024u);
        const recorder::ViewColumns columns =
            view.columns(ramp, gap.firstScan, gap.firstScan + gap.count - 64, 10);
        ASSERT_EQ(columns.perChannel.size(), 1u) << view.error();
        for (const recorder::ViewColumn &c : columns.perChannel[0])
            EXPECT_EQ(c.count, 0u);
    }
}

TEST_F(RecordingVerdict, TheSummaryTableSaysWhyTheRunFailed)
{
    // Sets the flag itself because runHeld always asks for JSON, and this test needs the table.
    cli.holdRecordingWriter = true;
    ASSERT_EQ(cli.run({"--preset", "31k", "--reads", QString::number(kReads), "--record", file}),
              5);
    const QString text = QString::fromUtf8(cli.out.text);
    EXPECT_TRUE(text.contains("  Verdict:             report failed (exit 5): the recording " +
                              file + " is incomplete: "))
        << text.toStdString();
    // The newline straight after the reason shows that no second reason follows it.
    EXPECT_TRUE(text.contains("; the file's /gaps table lists them as recording_drop\n"))
        << text.toStdString();
}

TEST_F(RecordingVerdict, ScansLostByTheRunComeBeforeTheDroppedReads)
{
    // The 40 skipped scans are a loss of the run, so exit 4 wins over the 5 of the dropped reads.
    // Both reasons are still listed, the deciding one first.
    cli.rampSkips = {{3, 40}};
    ASSERT_EQ(runHeld(), 4) << cli.out.text.toStdString();
    const QJsonObject s = summaryOf(cli.out.text);
    const std::uint64_t dropped = std::uint64_t(s["recording"]["droppedReads"].toInteger());
    ASSERT_GT(dropped, 0u);
    EXPECT_EQ(reasonsOf(s),
              (QStringList{"40 scans lost, more than the 0 allowed", dropReason(file, dropped)}));
}

TEST_F(RecordingVerdict, ARecordingThatKeptUpPasses)
{
    // Three reads with the writer running freely: all 3 * 6144 = 18432 scans must reach the file.
    ASSERT_EQ(cli.run({"--json", "--preset", "31k", "--reads", "3", "--record", file}), 0)
        << cli.out.text.toStdString();
    const QJsonObject s = summaryOf(cli.out.text);
    EXPECT_EQ(s["recording"]["droppedReads"].toInteger(), 0);
    EXPECT_EQ(s["recording"]["scans"].toInteger(), 3 * qint64(kScansPerRead));
    EXPECT_TRUE(reasonsOf(s).isEmpty());
}

} // namespace
