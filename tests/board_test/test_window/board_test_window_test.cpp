// The Board Test window on the stand-in's model: a run fills the table and the verdict; beside
// the main window it is one user of the device at a time, and the end puts the outputs back as
// the window shows them.
#include "board_test_opener.h"
#include "board_test_window.h"
#include "imperfections_text.h"
#include "measurement_text.h"
#include "main_window.h"
#include "measurement_table_widget.h"
#include "model_device.h"
#include "monitor_opener.h"
#include "paint_box.h"
#include "plot_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <mutex>

namespace {

using namespace board_test;
using board_test::testing::ModelCounter;
using board_test::testing::ModelDevice;
using board_test_window::BoardTestWindow;
using board_test_window::MeasurementTable;

// The device calls made on the GUI thread, i.e. by the main window rather than the test.
struct CallLog {
    // Guards gui, which the hook appends to and take() empties.
    std::mutex mutex;
    std::vector<std::string> gui;

    // Occupies the device's one beforeCall hook, so a test that assigns its own hook later stops
    // this log from filling.
    void attach(ModelDevice &device)
    {
        device.beforeCall = [this](const char *call) {
            // Calls from other threads, such as those of a running board test, are left out, so
            // what remains can be blamed on the main window.
            if (QThread::currentThread() != qApp->thread())
                return;
            std::lock_guard lock(mutex);
            gui.emplace_back(call);
        };
    }
    // Hands over the calls logged so far and leaves the log empty, so the next take() shows only
    // what came after this one.
    std::vector<std::string> take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(gui, {});
    }
};

// A cell without an item reads as empty text, so callers need no null check.
QString cell(const MeasurementTable &t, int row, int column)
{
    const QTableWidgetItem *item = t.item(row, column);
    return item ? item->text() : QString();
}

// Rows as "step/measurement/taken on" -> outcome word.
std::map<std::string, std::string> outcomes(const MeasurementTable &t)
{
    // Rows with the same step, measurement and label share one key and the last one wins, so the
    // map's size is the number of distinct rows.
    std::map<std::string, std::string> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out[(cell(t, r, MeasurementTable::StepColumn) + "/" +
             cell(t, r, MeasurementTable::NameColumn) + "/" +
             cell(t, r, MeasurementTable::TakenOnColumn))
                .toStdString()] = cell(t, r, MeasurementTable::OutcomeColumn).toStdString();
    return out;
}

// One simulated board and what its run must show. An empty faults text leaves the model as it is;
// failingRow is a key as outcomes() builds it.
struct Board {
    const char *name;
    const char *faults;
    const char *verdict;
    const char *failingRow; // nullptr: none fails
};

class WindowRun : public ::testing::TestWithParam<Board> {
protected:
    // Declared before counter, which is initialised from this device's clock.
    ModelDevice device;
    ModelCounter counter{device.clock};
};

TEST_P(WindowRun, FillsTheTableAsStepsEndAndShowsTheVerdict)
{
    const Board &b = GetParam();
    if (*b.faults)
        device.model.setImperfections(*vortaq::imperfectionsOf(b.faults));
    BoardTestWindow window(device, counter, "test", "model");
    // Answers the question about driven outputs with yes, so that run() goes ahead without a user.
    window.setConfirmation([](const QString &) { return true; });
    window.show();
    // Returns while the test is still going, which is why running() holds here; lastResult() is
    // read only after waitForEnd().
    window.run();
    ASSERT_TRUE(window.running());
    window.waitForEnd();
    ASSERT_FALSE(window.running());
    ASSERT_TRUE(window.lastResult());
    const BoardTestResult &r = *window.lastResult();

    std::size_t measurements = 0;
    for (const StepResult &s : r.steps)
        measurements += s.measurements.size();
    const auto rows = outcomes(*window.table());
    // The table may hold more rows than there are measurements, but not fewer. The loop below then
    // looks each measurement up by key, and at() throws if its row is missing.
    EXPECT_GE(rows.size(), measurements);
    for (const StepResult &s : r.steps)
        for (const Measurement &m : s.measurements)
            EXPECT_EQ(rows.at((s.name + "/" + m.name + "/" + m.label).toStdString()),
                      outcomeName(m.outcome).toStdString());
    EXPECT_TRUE(window.verdictLabel()->text().startsWith(QStringLiteral("Verdict: ") + b.verdict))
        << window.verdictLabel()->text().toStdString();
    if (b.failingRow)
        EXPECT_EQ(rows.at(b.failingRow), "failed");
    else
        for (const auto &[row, outcome] : rows)
            EXPECT_NE(outcome, "failed") << row;
    // The step shown last is the last that ran; its curves are there to see.
    EXPECT_GT(window.findChild<board_test_window::PlotView *>()->plotCount(), 0);

    // Saved from the window: the report's text holds the verdict and every measurement's line,
    // the results are the record's JSON.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    ASSERT_TRUE(window.saveReport(pdf));
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000)) << "pdftotext (poppler-utils) must be installed";
    // The -layout option pads columns with spaces and breaks lines, so whitespace is collapsed
    // here and in each expected line before they are compared.
    const QString report = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(report.contains(QStringLiteral("Verdict: ") + b.verdict));
    for (const StepResult &s : r.steps)
        for (const Measurement &m : s.measurements)
            EXPECT_TRUE(report.contains(measurementLine(m).simplified()))
                << measurementLine(m).toStdString();
    const QString json = dir.filePath("results.json");
    ASSERT_TRUE(window.saveResults(json));
    QFile saved(json);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Text that does not parse gives an empty object too, so this catches broken JSON as well as
    // an empty record.
    EXPECT_FALSE(QJsonDocument::fromJson(saved.readAll()).object().isEmpty());
    // Pictures are saved only when this environment variable names a directory; the test's outcome
    // does not depend on them.
    if (const char *dir = std::getenv("BOARD_TEST_SCREENSHOTS"))
        window.grab().save(QStringLiteral("%1/board_test_%2.png").arg(dir, b.name));
}

// The good board must have no failed row at all. The other gets an offset of 10 on input 0 and
// must fail in the row that measures that input's offset.
INSTANTIATE_TEST_SUITE_P(Boards, WindowRun,
                         ::testing::Values(Board{"good", "", "passed", nullptr},
                                           Board{"offset", "in0.offset=10", "failed",
                                                 "inputs at rest/offsetLsb/input 0"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WindowConfirmation, AsksOnceNamingTheOutputsAndADeclineCallsNothing)
{
    ModelDevice device;
    ModelCounter counter{device.clock};
    int calls = 0;
    device.beforeCall = [&](const char *) { ++calls; };
    BoardTestWindow window(device, counter, "test", "model");
    QStringList asked;
    // Captured by reference, so changing it later changes the reply of the confirmation already
    // installed.
    bool answer = false;
    window.setConfirmation([&](const QString &text) {
        asked << text;
        return answer;
    });
    // Declined: the question is asked, but no run starts and the device sees no call.
    window.run();
    EXPECT_FALSE(window.running());
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("analog output 0, analog output 1 and port A"))
        << asked[0].toStdString();

    // A refusal is not remembered, so the same outputs are asked about again on the next run.
    answer = true;
    window.run();
    window.waitForEnd();
    EXPECT_GT(calls, 0);
    window.run(); // the same outputs: not asked again
    window.waitForEnd();
    // One declined question and one accepted; the third run added none.
    EXPECT_EQ(asked.size(), 2);
}

// The main window and the board test window share one device here. SetUp() opens the test window
// through the main window's Ctrl+T shortcut and answers its confirmation in advance.
class BesideTheWindow : public ::testing::Test {
protected:
    ModelDevice device;
    ModelCounter counter{device.clock};
    TForm1 form{device, counter};
    BoardTestOpener opener{form, device, "model"};
    CallLog log;

    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(opener.window());
        opener.window()->setConfirmation([](const QString &) { return true; });
        // Attached last, so the calls made while the windows were being opened are not in the log.
        log.attach(device);
    }
    QString lastLogLine() const
    {
        return form.lbStatus->count() ? form.lbStatus->item(form.lbStatus->count() - 1)->text()
                                      : QString();
    }
};

TEST_F(BesideTheWindow, StartDuringATestOnlySaysWhyAndTheEndPutsTheOutputsBackAsShown)
{
    // The state the main window shows before the test: both outputs set and port A as inputs. The
    // end of the test is checked against it.
    form.DACTrack0->setValue(1000);
    form.DACTrack1->setValue(3000);
    form.DIORadioInput->click();
    // Discards the calls these settings caused, so the later check covers only the time of the
    // test.
    log.take();

    BoardTestWindow *window = opener.window();
    window->run();
    ASSERT_TRUE(window->running());
    form.butStartClick();
    EXPECT_TRUE(lastLogLine().startsWith("Not started: the board test is using the device"))
        << lastLogLine().toStdString();
    EXPECT_TRUE(form.butStart->isEnabled());
    form.DACTrack0->setValue(2000); // moved during the test: written at its end
    // Calls the timer's handler directly, so the check does not depend on a tick happening to fall
    // within the test.
    form.DIOReadTimeTimer();
    EXPECT_TRUE(log.take().empty()) << "the main window made a device call during the test";

    window->waitForEnd();
    const vortaq::ModelState s = device.model.state();
    // Output 0 takes the 2000 set during the test, not the 1000 from before it; output 1 was not
    // moved and returns to 3000.
    EXPECT_EQ(s.dacCounts[0], 2000);
    EXPECT_EQ(s.dacCounts[1], 3000);
    EXPECT_EQ(s.outputMask, 0) << "port A back to inputs, as its radio button shows";
    EXPECT_FALSE(s.running);
    form.butStartClick(); // the device is the window's again
    EXPECT_TRUE(form.run().running());
    form.butEndClick();
}

TEST_F(BesideTheWindow, RunRefusesWhileTheWindowsAcquisitionIsOnAndCallsNothing)
{
    form.butStartClick();
    ASSERT_TRUE(form.run().running());
    log.take();
    int calls = 0;
    // Replaces the log's hook and counts calls from every thread, because a refused run must not
    // touch the device from a worker either.
    device.beforeCall = [&](const char *) { ++calls; };
    opener.window()->run();
    EXPECT_FALSE(opener.window()->running());
    EXPECT_EQ(calls, 0);
    bool said = false;
    for (const QLabel *l : opener.window()->findChildren<QLabel *>())
        said = said || l->text().contains("the main window's acquisition is running");
    EXPECT_TRUE(said);
    form.butEndClick();
}

TEST_F(BesideTheWindow, ClosingTheTestMidwayEndsItAndGivesTheDeviceBack)
{
    form.DACTrack1->setValue(4000);
    BoardTestWindow *window = opener.window();
    window->run();
    ASSERT_TRUE(window->running());
    window->close(); // cancels, waits, delivers the end
    // Keeps processing events until the opener has let go of the window, which need not have
    // happened when close() returns.
    QTRY_VERIFY(opener.window() == nullptr);
    EXPECT_EQ(device.model.state().dacCounts[1], 4000);
    form.butStartClick();
    EXPECT_TRUE(form.run().running());
    form.butEndClick();
}

TEST_F(BesideTheWindow, TheResultPanelsContextMenuOffersItBesideTheMonitor)
{
    // SetUp() already opened a window. It has to be gone first, or the check after the menu would
    // pass without the entry doing anything.
    opener.window()->close();
    QTRY_VERIFY(opener.window() == nullptr);
    MonitorOpener monitors(form, nullptr, "model");
    QStringList offered;
    // The menu runs its own loop; pick the entry from inside it.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions())
            offered << a->text();
        menu->close();
        for (QAction *a : menu->actions())
            if (a->text() == "Board Test...")
                a->trigger();
    });
    emit form.ResultPaint->customContextMenuRequested(QPoint(20, 20));
    QTRY_VERIFY(opener.window() && opener.window()->isVisible());
    // The monitor's entry comes first although its opener was created after the board test's.
    EXPECT_EQ(offered, QStringList({"Stream Monitor...", "Board Test..."}));
}

} // namespace
