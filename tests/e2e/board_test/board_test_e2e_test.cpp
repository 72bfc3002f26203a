// The Board Test window of the real program against the real stand-in with a fault injected:
// opened with Ctrl+T, run through its accessible actions, its table and verdict read over the
// accessibility bus, the outputs seen in the stand-in's trace going back to the sliders.
#include "program_test.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using e2e::Millis;

// Each press or read walks both windows' objects over the accessibility bus, seconds apiece
// when the machine is busy and the program runs under the sanitizers.
constexpr Millis kWait{60000};
constexpr Millis kPressShows{10000}; // before a press that has not shown is made again
constexpr Millis kWholePlan{100000}; // the default plan streams for about half a minute
constexpr QPoint kResultPanel{8 + 100, 192 + 400};

// Input 0 reads 10 codes high: the noise step's offset fails, nothing else.
e2e::ProgramOptions offsetInput0()
{
    e2e::ProgramOptions options;
    options.env = {{"VORTAQ_IMPERFECTIONS", "in0.offset=10"}};
    return options;
}

class BoardTestE2E : public e2e::ProgramTest {
protected:
    BoardTestE2E() : ProgramTest(offsetInput0()) {}

    void SetUp() override
    {
        ASSERT_TRUE(desktop.ok()) << "Xvfb and dbus-daemon must be installed";
        ASSERT_TRUE(x.ok());
        window = x.waitForWindow(e2e::kCaption, kWait);
        ASSERT_NE(window, 0u);
        ASSERT_FALSE(a11y.waitForTree(program.pid(), kWait).empty());
    }

    // A click that comes before the window is ready for input is lost: try again.
    unsigned long openBoardTest()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            x.click(window, kResultPanel); // the window has the keyboard
            x.key("Control_L", "t");
            if (const unsigned long board = x.waitForWindow("Board Test", Millis(4000)))
                return board;
        }
        return 0;
    }

    // What a label described as `what` says: its accessible name is its text.
    std::string said(const std::string &what)
    {
        for (const e2e::AccessibleNode &n : a11y.tree(program.pid()))
            if (n.role == "label" && n.description == what)
                return n.name;
        return {};
    }

    std::vector<std::string> traced(const std::string &prefix)
    {
        std::vector<std::string> out;
        for (const std::string &line : program.trace())
            if (line.starts_with(prefix))
                out.push_back(line);
        return out;
    }

    // Presses a button through its action until `done` shows the press took effect. The
    // outcome decides, not the action's reply: on a busy machine a press can take effect while
    // its reply is lost, and pressing again could press twice. Each press gets a while to show.
    bool pressUntil(const std::string &role, const std::string &name,
                    const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            a11y.doAction(program.pid(), role, name);
            if (e2e::waitUntil(done, kPressShows))
                return true;
        }
        return false;
    }

    bool shows(const std::string &role, const std::string &name)
    {
        return e2e::findNode(a11y.tree(program.pid()), role, name) != nullptr;
    }

    std::size_t logged(const std::string &line)
    {
        const auto items = e2e::namesWithRole(a11y.tree(program.pid()), "list item");
        return std::size_t(std::ranges::count(items, line));
    }

    std::string dump()
    {
        std::string out;
        for (const auto &n : a11y.tree(program.pid()))
            out += std::string(std::size_t(n.depth), ' ') + n.role + " '" + n.name + "' " + n.text +
                   "\n";
        return out;
    }

    void save(const QImage &image, const char *name)
    {
        if (const char *dir = std::getenv("BOARD_TEST_SCREENSHOTS"))
            image.save(QDir(dir).filePath(name));
    }
};

// The table's cells in reading order, as an assistive tool reads them.
std::vector<std::string> cells(const std::vector<e2e::AccessibleNode> &tree)
{
    std::vector<std::string> out;
    for (const e2e::AccessibleNode &n : tree)
        if (n.role == "table cell")
            out.push_back(n.name);
    return out;
}

// The row with these consecutive cells, and the cell `after` them.
std::string cellAfter(const std::vector<std::string> &cells, const std::vector<std::string> &row,
                      std::size_t after)
{
    const auto at = std::search(cells.begin(), cells.end(), row.begin(), row.end());
    const auto index = std::size_t(at - cells.begin()) + row.size() - 1 + after;
    return at == cells.end() || index >= cells.size() ? std::string() : cells[index];
}

TEST_F(BoardTestE2E, RunFromCtrlTShowsTheFailingMeasurementAndPutsTheOutputsBack)
{
    // The sliders as the user left them: DAC 0 at 1234, DAC 1 at 4321.
    ASSERT_TRUE(a11y.setValue(program.pid(), "slider", 1, 1234));
    ASSERT_TRUE(a11y.setValue(program.pid(), "slider", 2, 4321));
    ASSERT_TRUE(e2e::waitUntil([&] { return traced("DACDirect ").size() == 2; }, kWait));

    const unsigned long board = openBoardTest();
    ASSERT_NE(board, 0u) << "Ctrl+T opened no Board Test window";
    ASSERT_TRUE(pressUntil("push button", "Run",
                           [&] { return shows("push button", "Drive Outputs and Run"); }))
        << "no confirmation naming the outputs\n"
        << dump();
    ASSERT_TRUE(pressUntil("push button", "Drive Outputs and Run",
                           [&] { return said("Current step").starts_with("Step"); }))
        << said("Current step") << dump();

    // Start in the main window meanwhile: it only says why. Pressed through its action: the
    // Board Test window may cover it.
    const std::string notStarted = "Not started: the board test is using the device";
    ASSERT_TRUE(pressUntil("push button", "Start Continuous Process Timed",
                           [&] { return logged(notStarted) > 0; }));
    EXPECT_EQ(logged(notStarted), 1u);

    std::string verdict;
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            verdict = said("Verdict");
            return verdict.starts_with("Verdict: failed");
        },
        kWholePlan))
        << verdict;
    const auto tree = a11y.tree(program.pid());
    const auto table = cells(tree);
    EXPECT_EQ(cellAfter(table, {"inputs at rest", "offsetLsb", "input 0"}, 4), "failed");
    EXPECT_EQ(cellAfter(table, {"inputs at rest", "offsetLsb", "input 1"}, 4), "passed");
    EXPECT_EQ(cellAfter(table, {"inputs at rest", "noiseLsbRms", "input 0"}, 4), "passed");

    // The last writes put the sliders' values back; port A goes back to leave-alone's nothing.
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            const auto writes = traced("DACDirect ");
            return writes.size() >= 2 &&
                   writes.back().find("channel=1 counts=4321") != std::string::npos;
        },
        kWait));
    const auto writes = traced("DACDirect ");
    EXPECT_NE(writes[writes.size() - 2].find("channel=0 counts=1234 -> 0"), std::string::npos)
        << writes[writes.size() - 2];
    EXPECT_NE(writes.back().find("dac0=1234 dac1=4321"), std::string::npos) << writes.back();
    EXPECT_TRUE(traced("ADC_ReadData").size() > 0);
    const std::size_t reads = traced("ADC_ReadData").size();
    save(x.grabPainted(board, kWait), "board_test_failed.png");
    EXPECT_EQ(traced("ADC_ReadData").size(), reads) << "Start during the test started a run";
}

TEST_F(BoardTestE2E, RunDuringTheWindowsAcquisitionRefusesAndSaysWhy)
{
    ASSERT_TRUE(pressUntil("push button", "Start Continuous Process Timed",
                           [&] { return !traced("ADC_ReadData").empty(); }));
    ASSERT_NE(openBoardTest(), 0u);
    const std::size_t dacWrites = traced("DACDirect ").size();
    std::string step;
    ASSERT_TRUE(pressUntil("push button", "Run",
                           [&] {
                               step = said("Current step");
                               return step.find("the main window's acquisition is running") !=
                                      std::string::npos;
                           }))
        << step << dump();
    EXPECT_EQ(traced("DACDirect ").size(), dacWrites);
    EXPECT_FALSE(e2e::findNode(a11y.tree(program.pid()), "push button", "Drive Outputs and Run"));
}

} // namespace
