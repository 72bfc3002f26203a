// The monitor's Record and Stop against a run of a scripted library: the file holds the reads
// made while recording, and the panel shows how the recording goes.
#include "acquisition_run.h"
#include "fake_counter.h"
#include "fake_device.h"
#include "gate.h"
#include "qt_printers.h"
#include "record_panel.h"
#include "recording_fixture.h"
#include "recording_reader.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// At 1000 Hz a read of 100 scans covers 0.1 s, the same step that readTimes() puts on the counter,
// so the simulated reads keep pace with the stream.
constexpr acquisition::RunSettings kTwoChannels{1000.0, 100, 2, 0, 0};

// Drives the panel as a user would, by clicking its buttons, while the scripted device feeds the
// run. Each run.read() calls onRead for samples, and the panel passes the read on to the
// recording; tests then compare the label and status with what a reader finds in the finished
// file.
class RecordPanelTest : public ::testing::Test {
protected:
    FakeCounter counter;
    FakeDevice device;
    acquisition::AcquisitionRun run{device, counter};
    recorder_test::TempFolder folder;
    QString path = QString::fromStdString(folder.file("run.h5"));
    QString suggested;
    Gate writerGate; // outlives the panel's recorder, whose writer a test may hold at it
    monitor::RecordPanel panel{run, {"libvortaq.so", "1.0"}};
    // Runs on across reads, so each sample depends on its absolute scan number and not on its
    // place within a read.
    std::uint64_t nextScan = 0;

    void SetUp() override
    {
        device.onRead = [this](std::uint32_t *scans, double *volts) {
            for (std::uint32_t s = 0; s < *scans; ++s, ++nextScan) {
                volts[s * 2] = recorder_test::sampleOf(nextScan, 0);
                volts[s * 2 + 1] = recorder_test::sampleOf(nextScan, 1);
            }
            return device::kSuccess;
        };
        // Stands in for the file dialog. It returns the path as it is at the moment of the click,
        // so a test may change the path after SetUp, and it keeps the offered name for checking.
        panel.setFileChooser([this](QWidget *, const QString &offered) {
            suggested = offered;
            return path;
        });
    }

    // A fatal assertion can leave a test while the writer is still held at the gate. Opening it
    // here releases the writer before the members are destroyed.
    void TearDown() override { writerGate.open(); }

    void readTimes(int n)
    {
        for (int i = 0; i < n; ++i) {
            counter.ticks += counter.hz / 10;
            run.read();
        }
    }

    std::vector<recorder::layout::ReadRow> recordedReads()
    {
        recorder::RecordingReader file;
        // EXPECT is used because ASSERT returns without a value and so cannot appear in a function
        // that returns one.
        EXPECT_TRUE(file.open(path.toStdString())) << file.error();
        return file.reads();
    }
};

TEST_F(RecordPanelTest, RecordsTheNextRunUntilStopAndSaysSo)
{
    // Record is clicked before any run exists, so the panel must wait for the next start and take
    // that run from its first read.
    QTest::mouseClick(panel.recordButton(), Qt::LeftButton);
    EXPECT_TRUE(
        QRegularExpression(R"(recording-\d{4}-\d\d-\d\d_\d{6}\.h5$)").match(suggested).hasMatch())
        << suggested.toStdString();
    EXPECT_FALSE(panel.recordButton()->isEnabled());
    EXPECT_TRUE(panel.stopButton()->isEnabled());
    ASSERT_TRUE(acquisition::AcquisitionRun::isStarted(run.start(kTwoChannels)));
    readTimes(3);
    QTest::mouseClick(panel.stopButton(), Qt::LeftButton);
    readTimes(1); // after the stop: not recorded
    run.end();

    EXPECT_TRUE(panel.recordButton()->isEnabled());
    EXPECT_FALSE(panel.stopButton()->isEnabled());
    EXPECT_TRUE(panel.statusLabel()->text().startsWith(path + " - Finished: "))
        << panel.statusLabel()->text().toStdString();
    EXPECT_TRUE(panel.statusLabel()->text().contains("0 gaps, 0 reads dropped"));
    const auto reads = recordedReads();
    ASSERT_EQ(reads.size(), 3u);
    // Reads are 100 scans each, so the third starts at scan 200. The fourth, made after the stop,
    // must be absent.
    EXPECT_EQ(reads[2].firstScan, 200u);
}

TEST_F(RecordPanelTest, ARecordingThatDroppedReadsEndsSayingSoInsteadOfFinished)
{
    // More reads than the held writer's queue can take. The drop check below guards this number:
    // if the queue grew to hold all 40, the test would say so and not pass without testing
    // anything.
    constexpr int kReads = 40;
    panel.setBeforeEachWrite([this] { writerGate.wait(); }); // a disk that stalls
    QTest::mouseClick(panel.recordButton(), Qt::LeftButton);
    ASSERT_TRUE(acquisition::AcquisitionRun::isStarted(run.start(kTwoChannels)));
    readTimes(kReads);
    // The gate has to open before Stop is clicked, because finishing the file needs the writer,
    // and the state is expected to be Finished straight afterwards.
    writerGate.open();
    QTest::mouseClick(panel.stopButton(), Qt::LeftButton);
    run.end();

    const auto status = panel.recordingStatus();
    ASSERT_TRUE(status);
    ASSERT_EQ(status->state, recorder::RecorderStatus::State::Finished) << status->error;
    ASSERT_GT(status->droppedReads, 0u) << "the held writer's queue took every read";
    EXPECT_EQ(status->droppedScans, status->droppedReads * 100);
    const QString shown = panel.statusLabel()->text();
    EXPECT_TRUE(shown.startsWith(
        QStringLiteral("%1 - Finished, incomplete: %2 reads (%3 scans) were dropped because the "
                       "writer fell behind; the file's /gaps table lists them as recording_drop. ")
            .arg(path)
            .arg(status->droppedReads)
            .arg(status->droppedScans)))
        << shown.toStdString();
    // What it says is what the file holds.
    recorder::RecordingReader file;
    ASSERT_TRUE(file.open(path.toStdString())) << file.error();
    // Each read is either in the file or counted as dropped, so the two must add up to the 40 that
    // were made.
    EXPECT_EQ(file.reads().size() + status->droppedReads, std::size_t(kReads));
    // Adds up the scans of the recording's own drops only; gaps with another cause are not part of
    // the dropped count.
    std::uint64_t listed = 0;
    for (const recorder::layout::GapRow &gap : file.gaps())
        if (gap.cause == recorder::layout::GapCause::RecordingDrop)
            listed += gap.count;
    EXPECT_EQ(listed, status->droppedScans);
}

// However the reads fall in wall time, bursts or a trickle, the rate shown is the stream's.
TEST_F(RecordPanelTest, TheRateIsTheStreamsAtASteadyRateHoweverTheReadsFallInWallTime)
{
    struct Burst {
        int reads;
        double secondsApart; // on the run's counter between the burst's reads
    };
    // At a steady rate the reads would be 0.1 s apart. Nine reads 0.01 s apart look like 10000
    // scans/s and two reads 0.4 s apart like 250, so a rate taken from arrival times would miss
    // the 1 % tolerance by far.
    constexpr Burst kBursts[] = {{1, 0.1}, {9, 0.01}, {2, 0.4}, {6, 0.05}, {3, 0.25}, {1, 2.0}};
    QTest::mouseClick(panel.recordButton(), Qt::LeftButton);
    ASSERT_TRUE(acquisition::AcquisitionRun::isStarted(run.start(kTwoChannels)));
    // Compares with the rate the run reports as real, not with the 1000 Hz that was asked for.
    const double realRate = run.runStart().realRateHz;
    std::uint64_t fed = 0;
    for (const Burst &b : kBursts) {
        for (int i = 0; i < b.reads; ++i) {
            counter.ticks += std::int64_t(b.secondsApart * double(counter.hz));
            run.read();
        }
        // The total grows over the bursts: 100, 1000, 1200, 1800, 2100 and 2200 scans. Waiting for
        // the exact total makes sure the rate is read after the whole burst has been written.
        fed += std::uint64_t(b.reads) * 100;
        // The writer shows what it wrote at its next flush, whenever that falls.
        QTRY_VERIFY_WITH_TIMEOUT(panel.recordingStatus()->scansWritten == fed, 30000);
        const double shown = panel.recordingStatus()->scansPerSecond;
        EXPECT_NEAR(shown, realRate, realRate * 0.01) << b.reads << " reads, " << fed << " scans";
    }
    QTest::mouseClick(panel.stopButton(), Qt::LeftButton);
    const auto status = panel.recordingStatus();
    ASSERT_EQ(status->state, recorder::RecorderStatus::State::Finished) << status->error;
    // The closing figure must still be the stream's rate and not be pulled down by the 2 s pause
    // before the last read.
    EXPECT_NEAR(status->scansPerSecond, realRate, realRate * 0.01);
    EXPECT_TRUE(
        panel.statusLabel()->text().contains(QStringLiteral("%1 scans/s").arg(qRound64(realRate))))
        << panel.statusLabel()->text().toStdString();
}

// The panel's final words for each way a recording ends.
TEST(RecordingStatusText, SaysWhetherTheFileIsWholeIncompleteOrStopped)
{
    using State = recorder::RecorderStatus::State;
    // The size is formatted with the system locale, so the expected text follows the machine the
    // test runs on. The %1 is left open for each case to fill in its own dropped count.
    const QString figures = QLocale::system().formattedDataSize(0) +
                            QStringLiteral(", 0 scans/s, 2 gaps, %1 reads dropped");
    const QString drops = QStringLiteral("3 reads (300 scans) were dropped because the writer fell "
                                         "behind; the file's /gaps table lists them as "
                                         "recording_drop.");
    const QString closed = QStringLiteral("Recording stopped: cannot write to /r.h5: No space left "
                                          "on device. The file was closed and holds the 500 scans "
                                          "written up to its last flush.");
    const QString created =
        QStringLiteral("Recording stopped: cannot create /r.h5: Permission denied");
    struct Case {
        State state;
        std::uint64_t droppedReads;
        QString error;
        QString shown;
    };
    // A failed recording shows its error first and mentions drops only if there were some. The
    // joining depends on the error's ending: the first text already closes with a full stop, the
    // second does not and gets one before the added sentence.
    const Case cases[] = {
        {State::Finished, 0, {}, "Finished: " + figures.arg(0)},
        {State::Finished, 3, {}, "Finished, incomplete: " + drops + " " + figures.arg(3)},
        {State::Failed, 0, closed, closed},
        {State::Failed, 3, closed, closed + " Before it stopped, " + drops},
        {State::Failed, 3, created, created + ". Before it stopped, " + drops},
    };
    for (const Case &c : cases) {
        recorder::RecorderStatus s;
        s.state = c.state;
        s.path = "/r.h5";
        s.gaps = 2;
        s.droppedReads = c.droppedReads;
        // 100 scans a read turns 3 dropped reads into the 300 scans named in the expected text.
        s.droppedScans = c.droppedReads * 100;
        s.error = c.error.toStdString();
        EXPECT_EQ(monitor::recordingStatusText(s), c.shown);
    }
}

TEST_F(RecordPanelTest, ARecordingStartedDuringARunBeginsWithTheNextRead)
{
    ASSERT_TRUE(acquisition::AcquisitionRun::isStarted(run.start(kTwoChannels)));
    readTimes(2);
    QTest::mouseClick(panel.recordButton(), Qt::LeftButton);
    // The first two reads came before the click and are not in the file. Here the run ends before
    // Stop is clicked, the reverse of the first test, and the file must still be complete.
    readTimes(2);
    run.end();
    QTest::mouseClick(panel.stopButton(), Qt::LeftButton);
    const auto reads = recordedReads();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].firstScan, 200u);
    // Scan numbers count from the start of the run, rows from the start of the file: the first
    // recorded read begins at scan 200 yet is row 0.
    EXPECT_EQ(reads[0].row, 0u);
}

TEST_F(RecordPanelTest, ACancelledChoiceRecordsNothing)
{
    // An empty path is how the chooser reports a cancelled dialog; the panel must then stay as it
    // was, ready for another click.
    panel.setFileChooser([](QWidget *, const QString &) { return QString(); });
    QTest::mouseClick(panel.recordButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.recordButton()->isEnabled());
    EXPECT_FALSE(panel.stopButton()->isEnabled());
    EXPECT_EQ(panel.statusLabel()->text(), "Not recording");
}

TEST_F(RecordPanelTest, AFileThatCannotBeWrittenShowsWhyAndTheRunGoesOn)
{
    // The folder "missing" is never made, so creating the file fails. The path has to change
    // before the click, which is when the chooser hands it over.
    path = QString::fromStdString(folder.file("missing/run.h5"));
    ASSERT_TRUE(acquisition::AcquisitionRun::isStarted(run.start(kTwoChannels)));
    QTest::mouseClick(panel.recordButton(), Qt::LeftButton);
    readTimes(2);
    // Both reads of 100 scans count in the run's health, which shows that the failed recording did
    // not disturb the acquisition.
    EXPECT_EQ(run.health().scans, 200u);
    EXPECT_TRUE(panel.statusLabel()->text().startsWith("Recording stopped: cannot create " + path))
        << panel.statusLabel()->text().toStdString();
}

} // namespace
