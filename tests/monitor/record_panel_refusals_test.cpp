// The Stream Monitor's Record panel where a recording cannot be written: onto a disk that fills
// during the run (a small tmpfs), and into a folder the user may not write. The panel says why,
// the polls go on reaching the monitor, and a file that was begun opens plainly in h5py.
#include "acquisition_run.h"
#include "counting_library.h"
#include "fake_counter.h"
#include "fake_device.h"
#include "record_panel.h"
#include "recording_fixture.h"
#include "small_tmpfs.h"
#include "stream_monitor.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <utility>

namespace {

// 2,400 bytes a read: a flush every half second holds well under a 256 KiB chunk.
constexpr acquisition::RunSettings kThreeChannels{10000.0, 200, 3, 0, 0};
constexpr double kStep = 20.0 / 65536.0;

class RecordPanelRefusals : public ::testing::Test {
protected:
    FakeCounter counter;
    FakeDevice device;
    device::CountingLibrary counting{device};
    acquisition::AcquisitionRun run{counting, counter};
    monitor::StreamMonitor monitor{run, &counting, QStringLiteral("libvortaq.so")};
    monitor::RecordPanel &panel = *monitor.recordPanel();
    std::uint64_t nextScan = 0;

    // Channel 2 carries the stand-in's ramp, one converter step a scan, as the checks expect.
    void SetUp() override
    {
        device.onRead = [this](std::uint32_t *scans, double *volts) {
            for (std::uint32_t s = 0; s < *scans; ++s, ++nextScan) {
                volts[s * 3] = 1.0;
                volts[s * 3 + 1] = -1.0;
                volts[s * 3 + 2] = double(std::int64_t(nextScan % 65536) - 32768) * kStep;
            }
            return device::kSuccess;
        };
    }

    void recordTo(const std::string &path)
    {
        panel.setFileChooser(
            [path](QWidget *, const QString &) { return QString::fromStdString(path); });
        QTest::mouseClick(panel.recordButton(), Qt::LeftButton);
    }

    void readTimes(int n)
    {
        for (int i = 0; i < n; ++i) {
            counter.ticks += counter.hz / 50;
            run.read();
        }
    }

    QString shown() const { return panel.statusLabel()->text(); }

    // Polls until the panel says the recording stopped; the writer flushes on its own clock.
    bool pollUntilStopped()
    {
        return recorder_test::waitFor(
            [this] {
                readTimes(1);
                panel.refreshStatus();
                return shown().startsWith(QStringLiteral("Recording stopped: "));
            },
            std::chrono::seconds(60));
    }

    // The run is unaffected: the next polls reach the monitor, and the end succeeds.
    void expectThePollsGoOn()
    {
        const std::uint64_t reads = run.health().reads;
        const std::uint64_t stored = monitor.store().endScan();
        readTimes(5);
        EXPECT_EQ(run.health().reads, reads + 5);
        EXPECT_EQ(monitor.store().endScan(), stored + 5 * 200);
        EXPECT_EQ(run.end(), device::kSuccess);
        EXPECT_TRUE(panel.recordButton()->isEnabled());
        EXPECT_FALSE(panel.stopButton()->isEnabled());
    }
};

// "" when check_recording.py's check holds, else its reason.
QString check(const QStringList &args)
{
    QProcess python;
    python.start(QStringLiteral(RECORDER_PYTHON),
                 QStringList{QStringLiteral(CHECK_RECORDING_PY)} + args);
    if (!python.waitForFinished(60000))
        return QStringLiteral("check_recording.py did not finish");
    if (python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
        return {};
    return QString::fromUtf8(python.readAllStandardError());
}

// Runs the current test alone in a new process of `program`, a copy of this one, through
// `prefix`: its exit code and output.
std::pair<int, QString> runThisTestThrough(const std::vector<std::string> &prefix,
                                           const std::string &program)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QStringList args;
    for (std::size_t i = 1; i < prefix.size(); ++i)
        args << QString::fromStdString(prefix[i]);
    args << QString::fromStdString(program)
         << QStringLiteral("--gtest_filter=%1.%2")
                .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    QProcess self;
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.setWorkingDirectory(QFileInfo(QString::fromStdString(program)).absolutePath());
    self.start(QString::fromStdString(prefix.front()), args);
    if (!self.waitForFinished(60000))
        return {-1, QStringLiteral("did not finish within a minute")};
    const int code = self.exitStatus() == QProcess::NormalExit ? self.exitCode() : -1;
    return {code, QString::fromUtf8(self.readAll())};
}

TEST_F(RecordPanelRefusals, ADiskThatFillsStopsTheRecordingWithItsReasonAndThePollsGoOn)
{
    // Two scan chunks and the tables fit; the third chunk does not.
    const recorder_test::SmallTmpfs disk(640 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal();
    const std::string path = disk.file("run.h5");
    ASSERT_TRUE(acquisition::AcquisitionRun::isStarted(run.start(kThreeChannels)));
    recordTo(path);
    ASSERT_TRUE(pollUntilStopped()) << shown().toStdString();

    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral(": No space left on device\\. The file was closed and "
                                          "holds the (\\d+) scans written up to its last flush"))
            .match(shown());
    ASSERT_TRUE(said.hasMatch()) << shown().toStdString();
    EXPECT_TRUE(shown().contains(QString::fromStdString(path))) << shown().toStdString();
    EXPECT_GT(said.captured(1).toULongLong(), 0u);
    expectThePollsGoOn();
    EXPECT_EQ(check({QStringLiteral("closed"), QString::fromStdString(path), said.captured(1)}),
              QString());
}

// A folder with mode 0555 does not stop root: as root, the test runs itself as nobody.
TEST_F(RecordPanelRefusals, AFolderTheUserMayNotWriteShowsWhyAndThePollsGoOn)
{
    const recorder_test::Unprivileged user = recorder_test::unprivileged();
    if (!user.refusal.empty())
        GTEST_SKIP() << user.refusal;
    if (!user.prefix.empty()) {
        const std::string self = QCoreApplication::applicationFilePath().toStdString();
        const recorder_test::ReachableCopies copies({self});
        if (!copies.refusal().empty())
            GTEST_SKIP() << copies.refusal();
        const auto [exitCode, output] = runThisTestThrough(
            user.prefix,
            copies.path(QFileInfo(QString::fromStdString(self)).fileName().toStdString()));
        EXPECT_EQ(exitCode, 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    const recorder_test::TempFolder folder;
    const std::string path = recorder_test::refusedFolder(folder.file("")) + "/run.h5";
    ASSERT_TRUE(acquisition::AcquisitionRun::isStarted(run.start(kThreeChannels)));
    recordTo(path);
    ASSERT_TRUE(pollUntilStopped()) << shown().toStdString();
    EXPECT_EQ(shown(), QString::fromStdString("Recording stopped: cannot create " + path +
                                              ": Permission denied"));
    expectThePollsGoOn();
}

} // namespace
