// The real program starting in a real X server: a device library it cannot use is reported
// in a message box and on standard error before any device call; the window's place on
// screens of several sizes.
#include "x_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr e2e::Millis kWait{15000};
const std::string kBoxCaption = "ring-etest: device library";
const std::string kBuilds = VORTAQ_BUILDS_DIR;

// The program copied alone into a fresh folder, so that its run path finds no library.
class LoneCopy {
public:
    // The process id in the folder name keeps test processes running side by side apart. A folder
    // left by an earlier process with the same id is reused and its copy overwritten.
    LoneCopy()
        : dir_(fs::temp_directory_path() / ("ring-etest-alone-" + std::to_string(::getpid())))
    {
        fs::create_directories(dir_);
        fs::copy_file(RING_ETEST_EXE, dir_ / "ring-etest", fs::copy_options::overwrite_existing);
    }
    ~LoneCopy() { fs::remove_all(dir_); }
    std::string executable() const { return (dir_ / "ring-etest").string(); }

private:
    fs::path dir_;
};

// The lines the program itself wrote, not Qt's notes about the session.
std::vector<std::string> ownLines(const std::string &text)
{
    std::vector<std::string> out;
    std::size_t start = 0, end;
    // Only lines closed by a newline are returned; text after the last newline is dropped.
    while ((end = text.find('\n', start)) != std::string::npos) {
        // 11 is the length of the prefix "ring-etest:".
        if (text.compare(start, 11, "ring-etest:") == 0)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

struct UnusableRow {
    std::string name;
    std::string libraryDir; // put on LD_LIBRARY_PATH; empty: the lone copy of the program
    std::string error;      // what the box and the line say after "the device library "
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of the raw bytes.
void PrintTo(const UnusableRow &r, std::ostream *os)
{
    *os << r.name;
}

class UnusableLibrary : public ::testing::TestWithParam<UnusableRow> {};

// Each row follows one order: wait for the box, read its text, make sure no main window is there,
// close the box, then check the exit. The program stays up while the box is open, so the exit code
// can only be asked for after the close.
TEST_P(UnusableLibrary, IsReportedBeforeAnyDeviceCallWithANonZeroExit)
{
    const UnusableRow &r = GetParam();
    e2e::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    // Declared before the program, so its folder is removed only after the program object is
    // destroyed. It is made for every row but used only by the one with an empty library folder.
    LoneCopy lone;
    e2e::ProgramOptions options;
    options.captureStderr = true;
    if (r.libraryDir.empty())
        options.executable = lone.executable();
    else
        options.env["LD_LIBRARY_PATH"] = r.libraryDir;
    e2e::Program program(desktop, options);
    e2e::XClient x(desktop);
    e2e::A11yReader a11y(desktop);

    const unsigned long box = x.waitForWindow(kBoxCaption, kWait);
    ASSERT_NE(box, 0u) << "no message box; standard error: " << program.stderrText();
    // The first letter is left out because the box begins with "The" and the line on standard
    // error with "the"; one string then serves both checks.
    const std::string sentence = "he device library " + r.error;
    std::string shown;
    e2e::waitUntil(
        [&] {
            for (const std::string &name : e2e::namesWithRole(a11y.tree(program.pid()), "label"))
                if (name.find(sentence) != std::string::npos)
                    shown = name;
            return !shown.empty();
        },
        kWait);
    EXPECT_FALSE(shown.empty()) << "the box does not say: T" << sentence;
    // Proving an absence uses up the whole wait, so the limit is 100 ms rather than kWait.
    EXPECT_EQ(x.waitForWindow("ADC Bulk Continuous \"Ring\" E-Test", e2e::Millis(100)), 0u)
        << "no main window";

    x.close(box);
    const std::optional<int> code = program.waitForExit(kWait);
    ASSERT_TRUE(code.has_value()) << "still running after the box was closed";
    EXPECT_EQ(*code, 2);
    EXPECT_FALSE(program.endedBySignal());
    // Comparing the whole list also demands that the program wrote this one line and no other of
    // its own.
    EXPECT_EQ(ownLines(program.stderrText()), std::vector<std::string>{"ring-etest: t" + sentence})
        << "standard error: " << program.stderrText();
    // GoogleTest evaluates the streamed message only on failure, so front() is not reached on an
    // empty trace.
    EXPECT_TRUE(program.trace().empty()) << "device call: " << program.trace().front();
}

std::vector<UnusableRow> unusableRows()
{
    // One row per call, each using a build that lacks just that call: for GetDevices the row is
    // WithoutGetDevices and the folder ends in /without_GetDevices.
    std::vector<UnusableRow> rows;
    for (const char *call : {"VORTAQ_CloseDevice", "GetDevices", "ADC_FullStartRing",
                             "ADC_ReadData", "ADC_BulkContinuousEnd", "DIO_ConfigureMasked",
                             "DIO_WriteAll", "DIO_ReadAll", "DACDirect"}) {
        const std::string dir = kBuilds + "/without_" + call;
        rows.push_back({std::string("Without") + call, dir,
                        dir + "/libvortaq.so lacks the call " + call + "."});
    }
    // The empty folder selects the lone copy. The text after the first colon is the dynamic
    // loader's own wording, followed by the program's full stop.
    rows.push_back({"NotFound", "",
                    "libvortaq.so cannot be loaded: libvortaq.so: cannot open shared object "
                    "file: No such file or directory."});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, UnusableLibrary, ::testing::ValuesIn(unusableRows()),
                         [](const auto &info) { return info.param.name; });

struct PlacementRow {
    const char *name;
    QSize screen;
    QPoint topLeft;
};

void PrintTo(const PlacementRow &r, std::ostream *os)
{
    *os << r.name;
}

class WindowPlacement : public ::testing::TestWithParam<PlacementRow> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can be used in
    // this initialiser.
    e2e::Desktop desktop{GetParam().screen};
};

TEST_P(WindowPlacement, TopLeftCornerOnTheScreenAndTheDesignedPlaceWhereItFits)
{
    ASSERT_TRUE(desktop.ok());
    e2e::Program program(desktop);
    e2e::XClient x(desktop);
    const unsigned long window = x.waitForWindow("ADC Bulk Continuous \"Ring\" E-Test", kWait);
    ASSERT_NE(window, 0u);
    const QRect at = x.geometry(window);
    EXPECT_EQ(at.topLeft(), GetParam().topLeft);
    EXPECT_EQ(at.size(), QSize(711, 761));
    // Only the corner has to be on the screen; a window larger than the screen may reach past its
    // far edges.
    EXPECT_TRUE(QRect(QPoint(0, 0), GetParam().screen).contains(at.topLeft()));
}

// The window is 711 by 761 and its designed corner is (287, 290). On Xga the width fits, 287 + 711
// = 998, but 290 + 761 = 1051 exceeds 768, so the top moves up to 768 - 761 = 7. On Vga neither
// dimension fits, and both coordinates stop at 0 instead of going negative.
INSTANTIATE_TEST_SUITE_P(Rows, WindowPlacement,
                         ::testing::Values(PlacementRow{"Large", {1600, 1200}, {287, 290}},
                                           PlacementRow{"Vga", {640, 480}, {0, 0}},
                                           PlacementRow{"Xga", {1024, 768}, {287, 7}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The start button as the program draws it, once two grabs in a row agree.
QImage startButton(const e2e::Desktop &desktop, const e2e::ProgramOptions &options)
{
    e2e::Program program(desktop, options);
    e2e::XClient x(desktop);
    const unsigned long window = x.waitForWindow("ADC Bulk Continuous \"Ring\" E-Test", kWait);
    if (window == 0)
        return {};
    // Both start out null, so the first pass cannot succeed and at least two grabs are compared.
    // If the picture never settles, the last grab is returned all the same.
    QImage last, now;
    e2e::waitUntil(
        [&] {
            last = now;
            now = x.grabPainted(window, kWait).copy(QRect(8, 86, 217, 25));
            return !last.isNull() && now == last;
        },
        kWait);
    return now;
}

TEST(UserStyle, ChosenStyleIsUsedAndFusionOtherwise)
{
    e2e::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    e2e::ProgramOptions byOption, byEnvironment, explicitFusion;
    byOption.arguments = {"-style", "Windows"};
    byEnvironment.env = {{"QT_STYLE_OVERRIDE", "Windows"}};
    explicitFusion.arguments = {"-style", "Fusion"};
    const QImage standard = startButton(desktop, {});
    const QImage windows = startButton(desktop, byOption);
    ASSERT_FALSE(standard.isNull());
    ASSERT_FALSE(windows.isNull());
    // The two styles must draw the button differently, or the comparisons below would prove
    // nothing about which one was used.
    EXPECT_NE(windows, standard) << "-style Windows was not used";
    EXPECT_EQ(startButton(desktop, byEnvironment), windows) << "QT_STYLE_OVERRIDE was not used";
    EXPECT_EQ(startButton(desktop, explicitFusion), standard) << "Fusion is the default";
}

} // namespace
