/*
 * Takes a plan from choice to saved record: `run()` checks, parses and confirms it, then hands it
 * to `runner_`, whose signals come back as steps, notes and the final result. Each ended step goes
 * into `steps_`, the table and the curve selector in the same order, so one index means the same
 * step in all three. The result is kept in `last_`, which the save methods read and which decides
 * whether their buttons are enabled. `clearResult()` empties all of this together before each run
 * and when another plan is chosen.
 */
#include "board_test_window.h"

#include "default_plan.h"
#include "junit_xml.h"
#include "measurement_table_widget.h"
#include "measurement_text.h"
#include "open_database.h"
#include "plan_file.h"
#include "plan_parser.h"
#include "plot_view.h"
#include "raw_file.h"
#include "record_json.h"
#include "report_pdf.h"
#include "result_files.h"
#include "run_store.h"
#include "steps.h"
#include "test_runner.h"
#include "verdict_exit.h"
#include "verdict_text.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace board_test_window {

using namespace board_test;

// The four create methods fill in the widget pointers that `setRunning()` and the runner's slots
// use, so they come before both. The runner is a child of the window and is deleted with it.
BoardTestWindow::BoardTestWindow(device::DeviceLibrary &device, const PerfCounter &counter,
                                 QString programVersion, QString libraryFile, QWidget *parent)
    : QWidget(parent), programVersion_(std::move(programVersion)),
      libraryFile_(std::move(libraryFile)), runner_(new TestRunner(device, counter, this))
{
    resultsDb_ = results::defaultDatabaseFile();
    setWindowTitle(QStringLiteral("Board Test"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createPlanRow());
    layout->addWidget(createProgress());
    layout->addWidget(createResults(), 1);
    layout->addWidget(createVerdictRow());
    resize(1280, 800);
    connectRunner();
    progressTimer_.setInterval(kProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, &BoardTestWindow::showProgress);
    // Sets the first state of the buttons: Run enabled, Cancel and the saves disabled, as `last_`
    // is still empty.
    setRunning(false);
}

// The runner is deleted as a child only after this class's own members are gone, and its slots use
// those members. The run therefore has to be over before the destructor's body ends.
BoardTestWindow::~BoardTestWindow()
{
    cancel();
    waitForEnd();
}

QWidget *BoardTestWindow::createPlanRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    plan_ = new QComboBox;
    // The item's data is the path of the plan file, empty for the built-in plan, and
    // `choosePlanFile()` counts on this entry being at index 0. Adding it selects it, so it is
    // added before the signal is connected: `clearResult()` would otherwise run on widgets not yet
    // created.
    plan_->addItem(QStringLiteral("Built-in default plan"), QString());
    plan_->setAccessibleName(QStringLiteral("Plan"));
    plan_->setMinimumContentsLength(24);
    auto *open = new QPushButton(QStringLiteral("Open Plan..."));
    connect(open, &QPushButton::clicked, this, &BoardTestWindow::askPlanFile);
    // A result beside another plan would read as that plan's.
    connect(plan_, &QComboBox::currentIndexChanged, this, [this] {
        // The box is disabled during a run, but `choosePlanFile()` can still change it from code;
        // the rows of the run under way then stay.
        if (!running())
            clearResult();
    });
    serial_ = new QLineEdit;
    serial_->setAccessibleName(QStringLiteral("Board serial"));
    serial_->setPlaceholderText(QStringLiteral("board serial"));
    run_ = new QPushButton(QStringLiteral("Run"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    // Queued: a press through the accessibility bus returns before the confirmation opens.
    connect(run_, &QPushButton::clicked, this, &BoardTestWindow::run, Qt::QueuedConnection);
    connect(cancel_, &QPushButton::clicked, this, &BoardTestWindow::cancel);
    auto *planLabel = new QLabel(QStringLiteral("&Plan:"));
    planLabel->setBuddy(plan_);
    auto *serialLabel = new QLabel(QStringLiteral("&Serial:"));
    serialLabel->setBuddy(serial_);
    for (QWidget *w : {static_cast<QWidget *>(planLabel), static_cast<QWidget *>(plan_),
                       static_cast<QWidget *>(open), static_cast<QWidget *>(serialLabel),
                       static_cast<QWidget *>(serial_)})
        layout->addWidget(w);
    layout->addStretch(1);
    layout->addWidget(run_);
    layout->addWidget(cancel_);
    return row;
}

QWidget *BoardTestWindow::createProgress()
{
    auto *box = new QWidget;
    auto *layout = new QFormLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Labels read out by their text: the description says what the text is.
    stepLabel_ = new QLabel(QStringLiteral("Not run"));
    stepLabel_->setAccessibleDescription(QStringLiteral("Current step"));
    timeLeftLabel_ = new QLabel;
    timeLeftLabel_->setAccessibleDescription(QStringLiteral("Time left"));
    auto *top = new QHBoxLayout;
    top->addWidget(stepLabel_, 1);
    top->addWidget(timeLeftLabel_);
    // Both bars keep the default range of 0 to 100, so `showProgress()` writes percentages.
    stepBar_ = new QProgressBar;
    stepBar_->setAccessibleName(QStringLiteral("Step progress"));
    overallBar_ = new QProgressBar;
    overallBar_->setAccessibleName(QStringLiteral("Overall progress"));
    layout->addRow(top);
    layout->addRow(QStringLiteral("Step:"), stepBar_);
    layout->addRow(QStringLiteral("Overall:"), overallBar_);
    return box;
}

QWidget *BoardTestWindow::createResults()
{
    auto *split = new QSplitter(Qt::Horizontal);
    auto *left = new QSplitter(Qt::Vertical);
    table_ = new MeasurementTable;
    notes_ = new QPlainTextEdit;
    notes_->setReadOnly(true);
    notes_->setAccessibleName(QStringLiteral("Notes"));
    // The oldest lines drop out once there are more than 500.
    notes_->setMaximumBlockCount(500);
    left->addWidget(table_);
    left->addWidget(notes_);
    left->setStretchFactor(0, 4);
    left->setStretchFactor(1, 1);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    plotStep_ = new QComboBox;
    plotStep_->setAccessibleName(QStringLiteral("Curves of step"));
    plots_ = new PlotView;
    auto *scroll = new QScrollArea;
    scroll->setWidget(plots_);
    scroll->setWidgetResizable(true);
    rightLayout->addWidget(plotStep_);
    rightLayout->addWidget(scroll, 1);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({720, 560}); // the plots need width as much as the table does
    // The selector decides which curves are shown. A table row only moves the selector, whose
    // change then calls `showStep()`, so the two cannot show different steps by that path. A
    // cleared table gives row -1, which selects no step.
    connect(plotStep_, &QComboBox::currentIndexChanged, this, &BoardTestWindow::showStep);
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row) { plotStep_->setCurrentIndex(table_->stepOfRow(row)); });
    return split;
}

QWidget *BoardTestWindow::createVerdictRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    verdictIcon_ = new QLabel;
    const int icon = style()->pixelMetric(QStyle::PM_LargeIconSize);
    // A fixed size keeps the verdict from shifting when the icon is cleared or set.
    verdictIcon_->setFixedSize(icon, icon);
    verdict_ = new QLabel(QStringLiteral("Verdict: not run"));
    verdict_->setAccessibleDescription(QStringLiteral("Verdict"));
    QFont big = verdict_->font();
    big.setBold(true);
    // Relative to the user's font: 10 points become 13.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    verdict_->setFont(big);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    saveReport_ = new QPushButton(QStringLiteral("Save Report (PDF)..."));
    saveResults_ = new QPushButton(QStringLiteral("Save Results (JSON)..."));
    saveJunit_ = new QPushButton(QStringLiteral("Save JUnit (XML)..."));
    saveRaw_ = new QPushButton(QStringLiteral("Save Raw (HDF5)..."));
    // Each save button differs only in its title, file type and the method it passes;
    // `askSaveFile()` does the asking and reports a failure.
    connect(saveReport_, &QPushButton::clicked, this, [this] {
        askSaveFile(QStringLiteral("Save Report"), QStringLiteral("pdf"),
                    QStringLiteral("PDF (*.pdf)"), &BoardTestWindow::saveReport);
    });
    connect(saveResults_, &QPushButton::clicked, this, [this] {
        askSaveFile(QStringLiteral("Save Results"), QStringLiteral("json"),
                    QStringLiteral("JSON (*.json)"), &BoardTestWindow::saveResults);
    });
    connect(saveJunit_, &QPushButton::clicked, this, [this] {
        askSaveFile(QStringLiteral("Save JUnit"), QStringLiteral("xml"),
                    QStringLiteral("JUnit XML (*.xml)"), &BoardTestWindow::saveJunit);
    });
    connect(saveRaw_, &QPushButton::clicked, this, [this] {
        askSaveFile(QStringLiteral("Save Raw Record"), QStringLiteral("h5"),
                    QStringLiteral("HDF5 (*.h5)"), &BoardTestWindow::saveRaw);
    });
    layout->addWidget(verdictIcon_);
    layout->addWidget(verdict_, 1);
    for (QPushButton *b : {saveReport_, saveResults_, saveJunit_, saveRaw_})
        layout->addWidget(b);
    return row;
}

void BoardTestWindow::connectRunner()
{
    connect(runner_, &TestRunner::stepStarted, this, &BoardTestWindow::stepStarted);
    connect(runner_, &TestRunner::stepEnded, this, &BoardTestWindow::stepEnded);
    connect(runner_, &TestRunner::noted, this, &BoardTestWindow::note);
    connect(runner_, &TestRunner::finished, this, &BoardTestWindow::finished);
}

bool BoardTestWindow::running() const
{
    return runner_->running();
}

void BoardTestWindow::cancel()
{
    runner_->cancel();
}

void BoardTestWindow::waitForEnd()
{
    runner_->wait();
}

// The state is passed in and not asked of the runner, because `run()` calls this before the runner
// starts. The saves need both no run and a result, so call it again after `last_` changes.
void BoardTestWindow::setRunning(bool running)
{
    run_->setEnabled(!running);
    cancel_->setEnabled(running);
    plan_->setEnabled(!running);
    serial_->setEnabled(!running);
    for (QPushButton *b : {saveReport_, saveResults_, saveJunit_, saveRaw_})
        b->setEnabled(!running && last_.has_value());
    if (running)
        progressTimer_.start();
    else
        progressTimer_.stop();
}

void BoardTestWindow::note(const QString &line)
{
    notes_->appendPlainText(line);
}

// What a run showed: the verdict, its rows, curves and bars; nothing left to save.
void BoardTestWindow::clearResult()
{
    last_.reset();
    steps_.clear();
    // Clearing a selector that had entries emits index -1, and `showStep()` then takes the plot
    // off the steps just dropped.
    plotStep_->clear();
    table_->clearRows();
    plots_->setStep(nullptr);
    verdictIcon_->clear();
    verdict_->setText(QStringLiteral("Verdict: not run"));
    stepLabel_->setText(QStringLiteral("Not run"));
    stepBar_->reset();
    overallBar_->reset();
    timeLeftLabel_->clear();
    // The run state has not changed here; this disables the saves now that `last_` is empty.
    setRunning(running());
}

// Leaves the window idle: it is called before anything has started, so there is no state to undo.
void BoardTestWindow::refuse(const QString &why)
{
    // Said in the window, not in a box: nothing waits for an answer.
    note(QStringLiteral("Not run: ") + why);
    stepLabel_->setText(QStringLiteral("Not run: ") + why);
}

// Everything that can refuse comes before `started()` is emitted and the runner starts, so a
// refused try drives no output. The old result is gone even then.
void BoardTestWindow::run()
{
    // The button's press is queued and the method is public, so a call can arrive when a run is
    // already going.
    if (running())
        return;
    // Each try starts afresh: the notes and the result shown are of this one.
    notes_->clear();
    clearResult();
    // Asked at each try, since the answer can change between runs; without a callback nothing
    // refuses here.
    if (const QString why = refusal_ ? refusal_() : QString(); !why.isEmpty())
        return refuse(why);
    const QString file = plan_->currentData().toString();
    QByteArray text = defaultPlanJson();
    if (!file.isEmpty()) {
        auto read = readPlanFile(file);
        if (const auto *why = std::get_if<QString>(&read))
            return refuse(*why);
        text = std::get<QByteArray>(std::move(read));
    }
    const ParsedPlan parsed = parsePlan(text);
    if (const auto *errors = std::get_if<std::vector<PlanError>>(&parsed)) {
        // All the errors are noted, not just the first, so that a plan can be corrected in one go.
        for (const PlanError &e : *errors)
            note(QStringLiteral("%1: %2").arg(plan_->currentText(), e.text()));
        return refuse(QStringLiteral("the plan is not valid (see the notes)"));
    }
    const Plan &plan = std::get<Plan>(parsed);
    if (!confirmOutputs(plan))
        return refuse(QStringLiteral("the outputs were not confirmed"));
    // Kept as it was read, for `saveResults()` to put into the record even if the file changes
    // later. `last_` was cleared above, so no older result can be paired with this text.
    planText_ = text;
    std::vector<double> expected;
    // Disabled steps keep their place with 0 seconds, so that a step's index in the plan is also
    // its index here. Enabled steps of 20 s and 10 s around a disabled one give 20, 0, 10.
    for (const StepPlan &step : plan.steps)
        expected.push_back(step.enabled ? expectedSeconds(step) : 0.0);
    timeLeft_ = TimeLeft(std::move(expected));
    verdict_->setText(QStringLiteral("Verdict: running"));
    // Directly connected listeners run here, before the runner starts.
    emit started();
    setRunning(true);
    // The serial is trimmed, so a stray space typed around it does not become part of the board's
    // name.
    runner_->start(plan, {text, serial_->text().trimmed(), programVersion_, libraryFile_});
}

// Once per window for what a plan drives; again only when a plan drives more.
bool BoardTestWindow::confirmOutputs(const Plan &plan)
{
    const DrivenOutputs driven = drivenOutputs(plan);
    // `drivenOutputs()` counts both analog outputs for every plan, so in practice port A decides.
    // After a yes to a plan without port A, one that drives it asks again; after a yes to one with
    // port A, neither asks.
    if (confirmed_ && confirmed_->covers(driven))
        return true;
    const QString text = QStringLiteral("The plan \"%1\" drives %2. Disconnect any load that "
                                        "must not see them before the test starts.")
                             .arg(plan.name, drivenOutputsText(driven));
    bool yes = false;
    // A callback set by `setConfirmation()` replaces the box entirely, and its answer is
    // remembered in the same way.
    if (confirm_) {
        yes = confirm_(text);
    } else {
        QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::NoButton, this);
        QPushButton *go =
            box.addButton(QStringLiteral("Drive Outputs and Run"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        // Enter on the untouched box cancels; driving the outputs takes a deliberate press.
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        // Escape or closing the box counts as Cancel, so only the accept button itself is a yes.
        yes = box.clickedButton() == go;
    }
    // A no leaves an earlier confirmation as it was, so plans covered by that one still run
    // without asking.
    if (yes)
        confirmed_ = driven;
    return yes;
}

void BoardTestWindow::stepStarted(int index, int count, const QString &kind, const QString &name)
{
    timeLeft_.stepStarted(index);
    // Index 2 of 6 reads "Step 3 of 6". Kind and name are filled in by one call, so a "%" and
    // digit inside a name is not taken for a place to fill.
    stepLabel_->setText(
        QStringLiteral("Step %1 of %2: %3 \"%4\"").arg(index + 1).arg(count).arg(kind, name));
    showProgress();
}

void BoardTestWindow::stepEnded(const StepResult &step)
{
    // A step that did not run and has no fixture error does not report its seconds to the time
    // estimate.
    if (step.outcome != Outcome::NotRun || !step.fixtureError.isEmpty())
        timeLeft_.stepEnded(step.seconds);
    // Stored before the selector gets its entry, because adding to an empty selector selects at
    // once and `showStep()` then reads `steps_`. The push may also move the stored steps in
    // memory; selecting the new entry below gives the plot a fresh pointer.
    steps_.push_back(step);
    table_->addStep(step);
    plotStep_->addItem(step.name);
    plotStep_->setCurrentIndex(plotStep_->count() - 1);
}

void BoardTestWindow::showProgress()
{
    // Called by the timer and at the start of each step. The cast cuts off decimals, so 0.376
    // shows as 37 and a bar is not full before its fraction reaches 1. Seconds are rounded up:
    // 12.3 reads as 13.
    const double fraction = runner_->stepFraction();
    stepBar_->setValue(int(fraction * 100));
    overallBar_->setValue(int(timeLeft_.overall(fraction) * 100));
    timeLeftLabel_->setText(
        QStringLiteral("About %1 s left").arg(std::ceil(timeLeft_.secondsLeft(fraction))));
}

void BoardTestWindow::showStep(int index)
{
    // Index -1 means that the selector is empty. The pointer goes into `steps_` and holds only
    // until that vector next changes.
    plots_->setStep(index >= 0 && index < int(steps_.size()) ? &steps_[std::size_t(index)]
                                                             : nullptr);
}

void BoardTestWindow::storeRun(const BoardTestResult &result)
{
    // Cleared first and set only once the run is stored. With no database, or a failed store,
    // `saved()` then finds no key and cannot list a file under an earlier run.
    lastRunId_.clear();
    if (resultsDb_.isEmpty())
        return;
    const QString id = results::newRunId();
    const results::StationRun run{
        &result, id, results::thisStation(), results::thisOperator(), exitCodeOf(result.verdict),
        {}};
    // A returned value is the reason for a failure. It is only noted: the result stays in the
    // window and can still be saved to files.
    if (const auto why = results::storeRun(resultsDb_, run)) {
        note(QStringLiteral("The run is not in the results database: ") + *why);
        return;
    }
    lastRunId_ = id;
    note(QStringLiteral("Stored in the results database: ") + resultsDb_);
}

void BoardTestWindow::finished(const BoardTestResult &result)
{
    // The order matters: `setRunning()` enables the saves only if `last_` is set, and the run's
    // key must be settled before a save can use it. The timer is stopped before the bars are set
    // to 100, so no tick overwrites them. `ended()` comes last, when listeners can read the result
    // and verdict.
    last_ = result;
    storeRun(result);
    setRunning(false);
    stepBar_->setValue(100);
    overallBar_->setValue(100);
    timeLeftLabel_->clear();
    stepLabel_->setText(QStringLiteral("Ended ") + result.endTime);
    showVerdict(result);
    emit ended();
}

void BoardTestWindow::showVerdict(const BoardTestResult &result)
{
    // Any verdict other than passed or failed gets the error icon.
    const Outcome outcome = result.verdict == Verdict::Passed   ? Outcome::Passed
                            : result.verdict == Verdict::Failed ? Outcome::Failed
                                                                : Outcome::Error;
    const int size = style()->pixelMetric(QStyle::PM_LargeIconSize);
    verdictIcon_->setPixmap(outcomeIcon(outcome, *style()).pixmap(size, size));
    verdict_->setText(verdictText(result));
}

// Gets the outcome of a write already done; an `error` with a value means it failed. Only a
// successful save changes the folder that the next dialog starts in.
bool BoardTestWindow::saved(const QString &path, const std::optional<QString> &error,
                            const QString &what, const QString &kind)
{
    if (error) {
        // This must stay the last line noted on failure, as `askSaveFile()` shows the last line of
        // the notes in its box.
        note(*error);
        return false;
    }
    // A file that the database could not list is still saved, so this failure is noted and the
    // method goes on to return true.
    if (!lastRunId_.isEmpty())
        if (const auto why = results::addRecordFile(resultsDb_, lastRunId_, {kind, path}))
            note(QStringLiteral("The results database does not list the file: ") + *why);
    lastFolder_ = QFileInfo(path).absolutePath();
    note(QStringLiteral("%1 saved: %2").arg(what, path));
    return true;
}

bool BoardTestWindow::saveReport(const QString &path)
{
    // Without a result the right side is not evaluated, so no file is written; the other saves
    // behave alike.
    return last_ && saved(path, board_test_report::writeReportPdf(path, *last_),
                          QStringLiteral("Report"), QStringLiteral("report"));
}

bool BoardTestWindow::saveResults(const QString &path)
{
    if (!last_)
        return false;
    const QJsonObject plan = QJsonDocument::fromJson(planText_).object();
    return saved(path, saveWhole(path, QJsonDocument(recordJson(*last_, plan)).toJson()),
                 QStringLiteral("Results"), QStringLiteral("json"));
}

bool BoardTestWindow::saveJunit(const QString &path)
{
    return last_ && saved(path, saveWhole(path, junitXml(*last_)), QStringLiteral("JUnit"),
                          QStringLiteral("junit"));
}

bool BoardTestWindow::saveRaw(const QString &path)
{
    return last_ && saved(path, writeRawFile(path, *last_), QStringLiteral("Raw record"),
                          QStringLiteral("raw"));
}

QString BoardTestWindow::suggestedPath(const QString &suffix) const
{
    const QDir folder(lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_);
    return folder.filePath(suggestedFileName(last_.value_or(BoardTestResult{}), suffix));
}

void BoardTestWindow::choosePlanFile(const QString &path)
{
    if (path.isEmpty()) {
        plan_->setCurrentIndex(0);
        return;
    }
    // A path already in the list is selected again and not added twice. Paths are compared as
    // text, so another spelling of the same file gets its own entry.
    int at = plan_->findData(path);
    if (at < 0) {
        plan_->addItem(QFileInfo(path).fileName(), path);
        at = plan_->count() - 1;
        // The entry shows only the file name; the tip tells apart plans of the same name in
        // different folders.
        plan_->setItemData(at, path, Qt::ToolTipRole);
    }
    // A real change of index clears the shown result through the signal; choosing the current plan
    // again keeps it.
    plan_->setCurrentIndex(at);
}

void BoardTestWindow::askPlanFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Plan"), {},
                                                      QStringLiteral("Plans (*.json)"));
    if (!path.isEmpty())
        choosePlanFile(path);
}

void BoardTestWindow::askSaveFile(const QString &title, const QString &suffix,
                                  const QString &filter,
                                  bool (BoardTestWindow::*save)(const QString &))
{
    // An empty path means that the dialog was cancelled, which is no failure and shows no box.
    const QString path = QFileDialog::getSaveFileName(this, title, suggestedPath(suffix), filter);
    if (!path.isEmpty() && !(this->*save)(path))
        QMessageBox::warning(this, windowTitle(), notes_->toPlainText().section('\n', -1));
}

// Closing during a run ends it first, so the outputs are put back before the window goes.
void BoardTestWindow::closeEvent(QCloseEvent *event)
{
    if (running()) {
        cancel();
        waitForEnd();
    }
    event->accept();
}

} // namespace board_test_window
