// The monitor's Record and Stop against a run of a scripted library: the file holds the reads
// made while recording, and the panel shows how the recording goes.
#include "acquisition_run.h"
#include "fake_counter.h"
#include "fake_device.h"
#include "record_panel.h"
#include "recording_fixture.h"
#include "recording_reader.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// 100 scans a read at 1000 Hz: one read is a tenth of a second.
constexpr acquisition::RunSettings kTwoChannels{1000.0, 100, 2, 0, 0};

// Drives a RecordPanel through its buttons while a scripted device feeds the run. Members are
// constructed in the order declared and destroyed in reverse, so the device and counter must stay
// ahead of the run, the run ahead of the panel, and the folder ahead of the path made from it.
class RecordPanelTest : public ::testing::Test {
protected:
    FakeCounter counter;
    FakeDevice device;
    acquisition::AcquisitionRun run{device, counter};
    recorder_test::TempFolder folder;
    QString path = QString::fromStdString(folder.file("run.h5"));
    QString suggested;
    monitor::RecordPanel panel{run, {"libvortaq.so", "1.0"}};
    std::uint64_t nextScan = 0;

    void SetUp() override
    {
        device.onRead = [this](std::uint32_t *scans, double *volts) {
            // nextScan goes on from read to read, so a sample depends on its place in the whole
            // sequence and not on its place in the read.
            for (std::uint32_t s = 0; s < *scans; ++s, ++nextScan) {
                volts[s * 2] = recorder_test::sampleOf(nextScan, 0);
                volts[s * 2 + 1] = recorder_test::sampleOf(nextScan, 1);
            }
            return device::kSuccess;
        };
        // Takes the place of the file dialog. It reads path only when Record is clicked, so a test
        // can still change path after SetUp.
        panel.setFileChooser([this](QWidget *, const QString &offered) {
            suggested = offered;
            return path;
        });
    }

    void readTimes(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Moves the clock by the tenth of a second that 100 scans take, so reads keep pace
            // with the sample rate.
            counter.ticks += counter.hz / 10;
            run.read();
        }
    }

    std::vector<recorder::layout::ReadRow> recordedReads()
    {
        recorder::RecordingReader file;
        EXPECT_TRUE(file.open(path.toStdString())) << file.error();
        return file.reads();
    }
};

TEST_F(RecordPanelTest, RecordsTheNextRunUntilStopAndSaysSo)
{
    // Record is pressed before a run exists; the recording then has to wait for the start and take
    // in its first read.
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
    // The reads begin at scans 0, 100 and 200; the fourth, made after Stop, must be absent.
    EXPECT_EQ(reads[2].firstScan, 200u);
}

TEST_F(RecordPanelTest, ARecordingStartedDuringARunBeginsWithTheNextRead)
{
    ASSERT_TRUE(acquisition::AcquisitionRun::isStarted(run.start(kTwoChannels)));
    readTimes(2);
    QTest::mouseClick(panel.recordButton(), Qt::LeftButton);
    readTimes(2);
    // The run ends before Stop is clicked, the reverse of the order in the test above; the file
    // must be complete either way.
    run.end();
    QTest::mouseClick(panel.stopButton(), Qt::LeftButton);
    const auto reads = recordedReads();
    ASSERT_EQ(reads.size(), 2u);
    // The two reads before Record cover scans 0 to 199. firstScan counts from the start of the
    // run, while row counts from the start of the file, hence 200 next to 0.
    EXPECT_EQ(reads[0].firstScan, 200u);
    EXPECT_EQ(reads[0].row, 0u);
}

TEST_F(RecordPanelTest, ACancelledChoiceRecordsNothing)
{
    // A null name is what a file dialog returns when it is cancelled.
    panel.setFileChooser([](QWidget *, const QString &) { return QString(); });
    QTest::mouseClick(panel.recordButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.recordButton()->isEnabled());
    EXPECT_FALSE(panel.stopButton()->isEnabled());
    EXPECT_EQ(panel.statusLabel()->text(), "Not recording");
}

TEST_F(RecordPanelTest, AFileThatCannotBeWrittenShowsWhyAndTheRunGoesOn)
{
    // The folder "missing" is never created, so creating the file in it fails.
    path = QString::fromStdString(folder.file("missing/run.h5"));
    ASSERT_TRUE(acquisition::AcquisitionRun::isStarted(run.start(kTwoChannels)));
    QTest::mouseClick(panel.recordButton(), Qt::LeftButton);
    readTimes(2);
    // Both reads of 100 scans count in the run although the recording failed.
    EXPECT_EQ(run.health().scans, 200u);
    EXPECT_TRUE(panel.statusLabel()->text().startsWith("Recording stopped: cannot create " + path))
        << panel.statusLabel()->text().toStdString();
}

} // namespace
