#pragma once

#include "driven_outputs.h"
#include "result.h"
#include "time_left.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace device {
class DeviceLibrary;
}
class PerfCounter;

namespace board_test_window {

class MeasurementTable;
class PlotView;
class TestRunner;

// The board test beside the main window: choose a plan, run it, watch its progress, read the
// measurements and the curves behind them, save the report and the record.
class BoardTestWindow : public QWidget {
    Q_OBJECT
public:
    // Progress shows at most ten times a second, however often the engine reports.
    static constexpr int kProgressIntervalMs = 100;

    BoardTestWindow(device::DeviceLibrary &device, const PerfCounter &counter,
                    QString programVersion, QString libraryFile, QWidget *parent = nullptr);
    ~BoardTestWindow() override;

    // Why a run may not start now (another user of the device), or empty.
    void setRefusal(std::function<QString()> refusal) { refusal_ = std::move(refusal); }
    // Asks nothing before driving outputs: for tests that set up their own bench.
    void setConfirmation(std::function<bool(const QString &)> confirm)
    {
        confirm_ = std::move(confirm);
    }

    bool running() const;
    void run();
    void cancel();
    // Waits for a run to end, its end delivered.
    void waitForEnd();
    const std::optional<board_test::BoardTestResult> &lastResult() const { return last_; }
    MeasurementTable *table() const { return table_; }
    QLabel *verdictLabel() const { return verdict_; }

    // The station's results database every run is stored in at its end; the user's default
    // file unless set, none when set empty.
    void setResultsDatabase(const QString &file) { resultsDb_ = file; }
    const QString &resultsDatabase() const { return resultsDb_; }

    // The plan file to run; empty for the built-in plan.
    void choosePlanFile(const QString &path);
    bool saveReport(const QString &path);
    bool saveResults(const QString &path);
    bool saveJunit(const QString &path);
    bool saveRaw(const QString &path); // the samples and curves, as HDF5
    // Where a save dialog starts: the last folder saved to in this window (else home), a name
    // of the board and the run's start.
    QString suggestedPath(const QString &suffix) const;

signals:
    void started();
    void ended();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createPlanRow();
    QWidget *createProgress();
    QWidget *createResults();
    QWidget *createVerdictRow();
    void connectRunner();

    void refuse(const QString &why);
    bool confirmOutputs(const board_test::Plan &plan);
    void stepStarted(int index, int count, const QString &kind, const QString &name);
    void stepEnded(const board_test::StepResult &step);
    void finished(const board_test::BoardTestResult &result);
    void showProgress();
    void showStep(int index);
    void showVerdict(const board_test::BoardTestResult &result);
    void setRunning(bool running);
    void note(const QString &line);
    void clearResult();
    bool saved(const QString &path, const std::optional<QString> &error, const QString &what,
               const QString &kind);
    void storeRun(const board_test::BoardTestResult &result);
    void askSaveFile(const QString &title, const QString &suffix, const QString &filter,
                     bool (BoardTestWindow::*save)(const QString &));
    void askPlanFile();

    QString programVersion_;
    QString libraryFile_;
    QByteArray planText_;
    std::function<QString()> refusal_;
    std::function<bool(const QString &)> confirm_;
    std::optional<DrivenOutputs> confirmed_;
    TestRunner *runner_ = nullptr;
    TimeLeft timeLeft_;
    QTimer progressTimer_;
    std::vector<board_test::StepResult> steps_;
    std::optional<board_test::BoardTestResult> last_;
    QString lastFolder_;
    QString resultsDb_;
    QString lastRunId_; // the last run's key in the results database, once stored

    QComboBox *plan_ = nullptr;
    QLineEdit *serial_ = nullptr;
    QPushButton *run_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QLabel *stepLabel_ = nullptr;
    QLabel *timeLeftLabel_ = nullptr;
    QProgressBar *stepBar_ = nullptr;
    QProgressBar *overallBar_ = nullptr;
    MeasurementTable *table_ = nullptr;
    QComboBox *plotStep_ = nullptr;
    PlotView *plots_ = nullptr;
    QPlainTextEdit *notes_ = nullptr;
    QLabel *verdictIcon_ = nullptr;
    QLabel *verdict_ = nullptr;
    QPushButton *saveReport_ = nullptr;
    QPushButton *saveResults_ = nullptr;
    QPushButton *saveJunit_ = nullptr;
    QPushButton *saveRaw_ = nullptr;
};

} // namespace board_test_window
