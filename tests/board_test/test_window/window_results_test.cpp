// The Board Test window's results on the stand-in's model: long texts cut but whole in a tip,
// a result never left beside a plan it is not of, notes of one run, pin diagnoses and fixture
// errors in their rows, and every record saved under a name of the board and the run.
#include "board_test_window.h"
#include "h5_read.h"
#include "imperfections_text.h"
#include "measurement_table_widget.h"
#include "model_device.h"
#include "plot_view.h"
#include "result_files.h"
#include "sqlite_database.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <hdf5.h>

namespace {

using namespace board_test;
using board_test::testing::ModelCounter;
using board_test::testing::ModelDevice;
using board_test_window::BoardTestWindow;
using board_test_window::MeasurementTable;

// 38 characters repeated 12 times make 456, far wider than the 900-pixel table the rows are shown
// in. The text ends in a space, so a cell or tip that trims it fails the equality checks too.
const QString kLong = QStringLiteral("the fixture could not see its signal: ").repeated(12);

// Builds a loopback step in one of two shapes. An empty fixtureError gives a passed step with one
// measurement of 0.05 %, whose label is takenOn; a text in fixtureError gives an Error step
// without measurements, and the measurement and takenOn arguments are then ignored.
StepResult stepWith(const QString &name, const QString &measurement, const QString &takenOn,
                    const QString &fixtureError)
{
    StepResult s;
    s.name = name;
    s.kind = StepKind::Loopback;
    s.fixtureError = fixtureError;
    s.outcome = fixtureError.isEmpty() ? Outcome::Passed : Outcome::Error;
    if (fixtureError.isEmpty()) {
        Measurement m;
        m.name = measurement;
        m.label = takenOn;
        m.units = QStringLiteral("%");
        m.value = 0.05;
        m.outcome = Outcome::Passed;
        s.measurements.push_back(m);
    }
    return s;
}

// One place where a long text can turn up. The name is for the failure trace; the step carries
// kLong in a single field, and column says which cell has to show it.
struct LongText {
    const char *name;
    StepResult step;
    int column; // where the long text is
};

// Each case gets a table of its own with a short step above the long one, so the row under test is
// the last. The cell keeps the full text as its data and only the drawing is cut, which is why
// text, tip and accessible name are compared with all of kLong while the cell's rectangle must be
// narrower than it.
TEST(MeasurementRows, ALongTextIsCutInItsCellAndWholeInTheTipAndTheAccessibleText)
{
    const std::vector<LongText> cases{
        {"fixture error", stepWith("loopback", {}, {}, kLong), MeasurementTable::DetailsColumn},
        {"measurement name", stepWith("loopback", kLong, "input 0", {}),
         MeasurementTable::NameColumn},
        {"taken on", stepWith("loopback", "gainErrorPercent", kLong, {}),
         MeasurementTable::TakenOnColumn},
        {"step name", stepWith(kLong, "gainErrorPercent", "input 0", {}),
         MeasurementTable::StepColumn},
    };
    for (const LongText &c : cases) {
        SCOPED_TRACE(c.name);
        MeasurementTable table;
        // The size is fixed and the table shown before the rows are measured: the cell rectangle,
        // the column positions and the viewport width checked below depend on the layout.
        table.resize(900, 300);
        table.show();
        table.addStep(stepWith("short", "offsetMv", "input 1", {}));
        table.addStep(c.step);
        const int row = table.rowCount() - 1;
        const QTableWidgetItem *item = table.item(row, c.column);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), kLong);
        EXPECT_EQ(item->toolTip(), kLong);
        EXPECT_LT(table.visualItemRect(item).width(), table.fontMetrics().horizontalAdvance(kLong))
            << "the cell shows the whole text";
        // Every row's outcome stays in view, without a horizontal scroll.
        const int outcomeRight = table.columnViewportPosition(MeasurementTable::OutcomeColumn) +
                                 table.columnWidth(MeasurementTable::OutcomeColumn);
        // The right edge of the outcome column, in viewport coordinates, may touch the viewport's
        // edge but not pass it. A long text that widened its own column would push the outcome out
        // of view.
        EXPECT_LE(outcomeRight, table.viewport()->width());
        // A maximum of 0 means there is nothing to scroll to sideways, so the columns after the
        // outcome fit as well.
        EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
        // Qt keeps the accessible interfaces in a cache of its own, so neither this one nor the
        // cell's is deleted here.
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(&table);
        ASSERT_TRUE(access && access->tableInterface());
        QAccessibleInterface *cell = access->tableInterface()->cellAt(row, c.column);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text(QAccessible::Name), kLong);
    }
}

// Wraps step objects, separated by commas where there are several, into a plan. The steps are
// pasted in unchecked, so a test can also build a plan that is refused, as with the kind "fft".
// The name "short" comes back as plan_name in the results database test.
QByteArray planOf(const char *steps)
{
    return QByteArray(R"({"planVersion": 1, "name": "short", "steps": [)") + steps + "]}";
}

// A window on the model device, with a temporary folder for plans and saved files. The members
// depend on their order: the counter is built from the device's clock and the window from both, so
// the window is declared last, and is destroyed first.
class WindowResults : public ::testing::Test {
public: // the cases of ResultCleared act on it
    ModelDevice device;
    ModelCounter counter{device.clock};
    QTemporaryDir dir;
    BoardTestWindow window{device, counter, "test", "model"};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Answers yes to whatever the window asks, so that a test does not wait for a user.
        window.setConfirmation([](const QString &) { return true; });
        window.show();
    }
    // Writes a plan into the test's folder and returns its path. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value. The file is closed, and so
    // flushed, when f goes out of scope, before a caller can hand the path to the window.
    QString planFile(const char *name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
        return path;
    }
    // Goes the way of a user: choose the plan, start, wait for the end. Without the wait a test
    // could read the table and the notes of a run still under way. An invalid plan passes through
    // here too and leaves no last result.
    void runPlan(const QString &path)
    {
        window.choosePlanFile(path);
        window.run();
        window.waitForEnd();
    }
    void runDigital() { runPlan(planFile("digital.json", planOf(R"({"kind": "digital"})"))); }
    // Gives the model its faults, so it has to be called before the run that is to meet them.
    void imperfect(const char *text)
    {
        device.model.setImperfections(*vortaq::imperfectionsOf(text));
    }
    // Looks the widget up by type without an object name, so the notes have to be the first plain
    // text edit found in the window.
    QString notes() const { return window.findChild<QPlainTextEdit *>()->toPlainText(); }
    // Recognises the save buttons by the start of their text, "Save " with its space. A button
    // worded otherwise is not counted, and ResultCleared, which expects four, then fails.
    std::vector<QPushButton *> saveButtons() const
    {
        std::vector<QPushButton *> found;
        for (QPushButton *b : window.findChildren<QPushButton *>())
            if (b->text().startsWith(QStringLiteral("Save ")))
                found.push_back(b);
        return found;
    }
    // Returns the first row with that name, or -1, which callers rule out before they use the row.
    // Each row up to the match needs an item in the name column, since its text is read without a
    // null check.
    int rowOf(const QString &measurement) const
    {
        for (int r = 0; r < window.table()->rowCount(); ++r)
            if (window.table()->item(r, MeasurementTable::NameColumn)->text() == measurement)
                return r;
        return -1;
    }
    // A cell without an item counts as empty text, since QTableWidget returns null for a cell that
    // was not filled.
    QString details(int row) const
    {
        const QTableWidgetItem *item = window.table()->item(row, MeasurementTable::DetailsColumn);
        return item ? item->text() : QString();
    }
};

// Something a user does after a finished run that has to clear its result. The name becomes the
// end of the test's name, so it may hold only letters, digits and underscores.
struct Clearing {
    const char *name;
    std::function<void(WindowResults &)> act;
};

// WindowResults is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class ResultCleared : public WindowResults, public ::testing::WithParamInterface<Clearing> {};

// First fills the window with a passed run and checks that it is full, because the checks for
// emptiness would otherwise prove nothing. Then the case acts, and verdict, table, plots, bars and
// buttons must all be back to "not run".
TEST_P(ResultCleared, NothingOfThePreviousRunStaysBesideIt)
{
    runDigital();
    ASSERT_TRUE(window.lastResult());
    ASSERT_TRUE(window.verdictLabel()->text().startsWith("Verdict: passed"))
        << window.verdictLabel()->text().toStdString();
    ASSERT_EQ(saveButtons().size(), 4u);
    for (QPushButton *b : saveButtons())
        ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();

    GetParam().act(*this);

    EXPECT_FALSE(window.running());
    EXPECT_FALSE(window.lastResult());
    EXPECT_EQ(window.verdictLabel()->text(), "Verdict: not run");
    EXPECT_EQ(window.table()->rowCount(), 0);
    EXPECT_EQ(window.findChild<board_test_window::PlotView *>()->plotCount(), 0);
    // Below 1 rather than equal to 0: a reset QProgressBar with a minimum of 0 reports -1, and one
    // set back by hand reports 0. Both show an empty bar.
    for (const QProgressBar *bar : window.findChildren<QProgressBar *>())
        EXPECT_LT(bar->value(), 1) << bar->accessibleName().toStdString();
    for (QPushButton *b : saveButtons())
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // The disabled buttons do not cover a direct call, so the save itself has to refuse when there
    // is no result.
    EXPECT_FALSE(window.saveReport(dir.filePath("stale.pdf")));
}

// The three cases part at different points: a plan refused when it is run, a valid plan that is
// chosen but not run, and a start refused while the old plan is still chosen. The second shows
// that choosing alone clears the result.
INSTANTIATE_TEST_SUITE_P(
    Window, ResultCleared,
    ::testing::Values(Clearing{"an_invalid_plan_run",
                               [](WindowResults &t) {
                                   t.runPlan(t.planFile("bad.json", planOf(R"({"kind": "fft"})")));
                               }},
                      Clearing{"another_plan_chosen",
                               [](WindowResults &t) {
                                   t.window.choosePlanFile(
                                       t.planFile("other.json",
                                                  planOf(R"({"kind": "digital", "name": "b"})")));
                               }},
                      Clearing{"a_start_refused",
                               [](WindowResults &t) {
                                   t.window.setRefusal(
                                       [] { return QStringLiteral("the device is busy"); });
                                   // There is no wait for the end here: a refused start must leave
                                   // the window not running by the time run() returns, which the
                                   // test checks next.
                                   t.window.run();
                               }}),
    [](const auto &info) { return std::string(info.param.name); });

// The two halves differ in how the next run begins. The first chooses a new plan, which might
// clear the notes by itself; the second starts the same plan again, so the start alone has to
// clear "Report saved".
TEST_F(WindowResults, TheNotesAreOfTheLastRunOnly)
{
    runPlan(planFile("bad.json", planOf(R"({"kind": "fft"})")));
    ASSERT_TRUE(notes().contains("the plan is not valid")) << notes().toStdString();
    runDigital();
    ASSERT_TRUE(window.lastResult());
    EXPECT_FALSE(notes().contains("not valid")) << notes().toStdString();
    ASSERT_TRUE(window.saveReport(dir.filePath("r.pdf")));
    EXPECT_TRUE(notes().contains("Report saved"));
    window.run();
    window.waitForEnd();
    EXPECT_FALSE(notes().contains("Report saved")) << notes().toStdString();
}

// One run yields both kinds of row: a measurement with a diagnosis, and a step that ended in a
// fixture error. The two faults are independent, the first on a port A pin and the second on
// loopback 1.
TEST_F(WindowResults, PinDiagnosesAndFixtureErrorsAreInTheirRows)
{
    imperfect("portA.stuck3=1;loop1=broken");
    runPlan(planFile("both.json", planOf(R"({"kind": "digital"},
                                             {"kind": "loopback", "output": 1, "input": 1})")));
    ASSERT_TRUE(window.lastResult());
    const int pins = rowOf("failingPins");
    ASSERT_GE(pins, 0);
    EXPECT_EQ(details(pins), "pin 3: stuck high");
    // A step that ends in a fixture error has no measurement to name, so its row stands under
    // "(step)".
    const int fixture = rowOf("(step)");
    ASSERT_GE(fixture, 0);
    EXPECT_TRUE(details(fixture).contains("no loopback signal")) << details(fixture).toStdString();
    EXPECT_EQ(details(fixture),
              window.table()->item(fixture, MeasurementTable::DetailsColumn)->toolTip());
}

// Serial and start time as a result carries them, and the whole file name expected for the
// extension "pdf".
struct NameCase {
    const char *serial;
    const char *startTime;
    const char *expected;
};

TEST(SuggestedFileName, NamesTheBoardAndTheStartInAFileSystemsTerms)
{
    // The time is turned to UTC and loses its fraction: 18:15 at +01:00 becomes 171500Z, and
    // 17:15:00.250Z gives the same. An empty serial or an unreadable time drops out together with
    // its hyphen. A slash does not survive, nor do leading dots: "../.." ends as "_..", so a
    // serial cannot lead into another folder.
    const std::vector<NameCase> cases{
        {"SN42", "2027-01-02T17:15:00Z", "board-test-SN42-20270102T171500Z.pdf"},
        {"SN 42/7", "2027-01-02T17:15:00.250Z", "board-test-SN_42_7-20270102T171500Z.pdf"},
        {"", "2027-01-02T18:15:00+01:00", "board-test-20270102T171500Z.pdf"},
        {"../..", "2027-01-02T17:15:00Z", "board-test-_..-20270102T171500Z.pdf"},
        {"SN42", "not a time", "board-test-SN42.pdf"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.serial);
        BoardTestResult r;
        r.serial = c.serial;
        r.startTime = c.startTime;
        EXPECT_EQ(board_test_window::suggestedFileName(r, "pdf").toStdString(), c.expected);
    }
}

// The proposed path has two parts that change separately: the stem follows the last result, the
// folder follows the last save.
TEST_F(WindowResults, SaveDialogsOfferTheBoardsNameInTheFolderLastSavedTo)
{
    // The serial is typed before the run because the file name takes it from the result.
    window.findChild<QLineEdit *>()->setText("SN 42");
    runDigital();
    ASSERT_TRUE(window.lastResult());
    const QString stem = QStringLiteral("board-test-SN_42-") +
                         board_test_window::fileSafeTime(window.lastResult()->startTime);
    // The stem is built with fileSafeTime itself, so an empty or malformed time could agree on
    // both sides of the comparisons below. The pattern pins its shape on its own: eight digits, T,
    // six digits, Z.
    ASSERT_TRUE(QRegularExpression(R"(^board-test-SN_42-\d{8}T\d{6}Z$)").match(stem).hasMatch())
        << stem.toStdString();
    // Nothing has been saved yet, so the home folder is offered.
    EXPECT_EQ(window.suggestedPath("pdf"), QDir::home().filePath(stem + ".pdf"));
    QTemporaryDir other;
    ASSERT_TRUE(window.saveResults(other.filePath("any.json")));
    // After any.json was saved, only its folder is taken over; the name "any" is not, and the
    // folder holds for other extensions too.
    EXPECT_EQ(window.suggestedPath("pdf"), QDir(other.path()).filePath(stem + ".pdf"));
    EXPECT_EQ(window.suggestedPath("h5"), QDir(other.path()).filePath(stem + ".h5"));
}

// Both files are read back with independent readers, an XML parser and the HDF5 library, rather
// than compared as bytes.
TEST_F(WindowResults, JUnitAndTheRawRecordAreSavedFromTheWindow)
{
    runPlan(planFile("two.json", planOf(R"({"kind": "digital", "name": "port"},
                                            {"kind": "noise", "name": "rest", "channels": [0]})")));
    ASSERT_TRUE(window.lastResult());

    const QString xml = dir.filePath("junit.xml");
    ASSERT_TRUE(window.saveJunit(xml));
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    QStringList suites;
    // atEnd() is also true after a parse error, so the loop ends on broken XML as well; the
    // hasError() check after it tells the two apart.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QStringLiteral("testsuite"))
            suites << reader.attributes().value("name").toString();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(suites, QStringList({"port", "rest"}));

    const QString raw = dir.filePath("raw.h5");
    ASSERT_TRUE(window.saveRaw(raw));
    const hid_t h5 = H5Fopen(raw.toUtf8().constData(), H5F_ACC_RDONLY, H5P_DEFAULT);
    ASSERT_GE(h5, 0);
    // The handle returned by open() is a temporary that lives until the end of this statement,
    // long enough for members() to use its id and gone before the file is closed.
    const auto groups = board_test::h5_read::members(board_test::h5_read::open(h5, "/steps").get());
    // A group is named by the step's position in two digits and its kind, not by the plan's name
    // for it: "port" is 00_digital, while the JUnit suites above carry the names.
    EXPECT_EQ(groups, (std::vector<std::string>{"00_digital", "01_noise"}));
    H5Fclose(h5);
}

// Every run is stored at its end in the station's results database; a record saved afterwards
// joins the run's files there.
TEST_F(WindowResults, EveryRunIsStoredAndTheFilesSavedAfterItJoinIt)
{
    const QString db = dir.filePath("station.sqlite");
    window.setResultsDatabase(db);
    window.findChild<QLineEdit *>()->setText(QStringLiteral("SN-W1"));
    // Two runs of one serial and one plan, so that the second is stored as attempt 2 rather than
    // in place of the first.
    runDigital();
    runDigital();
    ASSERT_TRUE(window.lastResult());
    EXPECT_TRUE(notes().contains("Stored in the results database")) << notes().toStdString();
    // Saved twice under different names: the later path has to replace the earlier one for the
    // same run and kind.
    ASSERT_TRUE(window.saveJunit(dir.filePath("j.xml")));
    ASSERT_TRUE(window.saveJunit(dir.filePath("again.xml")));

    results::SqliteDatabase station(db);
    const auto runs = station.query(
        QStringLiteral("SELECT serial, plan_name, attempt, verdict FROM run ORDER BY attempt"));
    ASSERT_EQ(runs.size(), 2u);
    // The attempt is written as a 64-bit integer because a row is compared by the type of its
    // values as well as by their content.
    EXPECT_EQ(runs[1], (results::Row{QStringLiteral("SN-W1"), QStringLiteral("short"),
                                     std::int64_t(2), QStringLiteral("passed")}));
    const auto files = station.query(QStringLiteral(
        "SELECT r.attempt, f.kind, f.path FROM files f JOIN run r ON r.run_id = f.run_id"));
    ASSERT_EQ(files.size(), 1u) << "the file of the last run, saved again";
    EXPECT_EQ(files[0],
              (results::Row{std::int64_t(2), QStringLiteral("junit"), dir.filePath("again.xml")}));
}

// The database path runs through a-file, which is a regular file by the time of the run, so no
// database can be opened there. The failure has to appear in the notes without costing the result,
// which can still be saved by hand.
TEST_F(WindowResults, ARunThatCannotBeStoredIsSaidAndKeptInTheWindow)
{
    window.setResultsDatabase(dir.filePath("a-file/station.sqlite")); // a folder that is a file
    QFile blocker(dir.filePath("a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    runDigital();
    ASSERT_TRUE(window.lastResult());
    EXPECT_TRUE(notes().contains("The run is not in the results database"))
        << notes().toStdString();
    EXPECT_TRUE(window.saveJunit(dir.filePath("j.xml")));
}

} // namespace
