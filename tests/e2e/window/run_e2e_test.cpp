// Starts and ends a run in the real program, with real mouse clicks, against the real
// stand-in library, and checks the window, the status log and the controls from outside.
#include "program_test.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

namespace {

constexpr QPoint kStartButton{8 + 217 / 2, 86 + 25 / 2};
// Integer division puts the two click points at (116, 98) and (116, 123), inside buttons 217 by 25
// pixels in size.
constexpr QPoint kEndButton{8 + 217 / 2, 111 + 25 / 2};
constexpr e2e::Millis kWait{15000};

// The defaulted comparison covers all six flags at once. The initialisers below are positional and
// all bool, so reordering the fields would compile and silently change their meaning.
struct ControlStates {
    bool start, end, rate, preset31k, preset25k, presetTest;
    bool operator==(const ControlStates &) const = default;
};

ControlStates controlStates(const std::vector<e2e::AccessibleNode> &tree)
{
    // A missing control fails the test here but counts as disabled, so the remaining controls are
    // still looked up.
    auto enabled = [&](const char *role, const char *name) {
        const e2e::AccessibleNode *n = e2e::findNode(tree, role, name);
        EXPECT_NE(n, nullptr) << role << " " << name;
        return n && n->enabled;
    };
    const e2e::AccessibleNode *rate = nullptr;
    for (const auto &n : tree)
        if (n.role == "slider" && !rate)
            rate = &n; // the rate slider comes first in the window
    return {enabled("push button", "Start Continuous Process Timed"),
            enabled("push button", "End Continuous Acquisition"),
            rate && rate->enabled,
            enabled("push button", "Do 30722 Hz Setup"),
            enabled("push button", "Do 25k Hz Setup"),
            enabled("push button", "Do Test Setup")};
}

std::vector<std::string> logLines(const std::vector<e2e::AccessibleNode> &tree)
{
    return e2e::namesWithRole(tree, "list item");
}

class RunE2E : public e2e::ProgramTest {
protected:
    // Returns the last tree read even when the time runs out, so callers must still assert what
    // they waited for.
    std::vector<e2e::AccessibleNode>
    waitForTree(const std::function<bool(const std::vector<e2e::AccessibleNode> &)> &ok)
    {
        std::vector<e2e::AccessibleNode> tree;
        e2e::waitUntil(
            [&] {
                tree = a11y.tree(program.pid());
                return ok(tree);
            },
            kWait);
        return tree;
    }
};

TEST_F(RunE2E, StartAndEndWithRealClicks)
{
    EXPECT_EQ(x.geometry(window), QRect(287, 290, 711, 761));
    const ControlStates idle{true, false, true, true, true, true};
    const ControlStates running{false, true, false, false, false, false};
    auto tree =
        waitForTree([](const auto &t) { return e2e::findNode(t, "push button", "Do Test Setup"); });
    EXPECT_EQ(controlStates(tree), idle);
    EXPECT_TRUE(logLines(tree).empty());
    const QImage shot = x.grabPainted(window, kWait);
    // The second point lies 10 pixels in from the right and bottom edges of the 711 by 761 form.
    EXPECT_EQ(shot.pixel(3, 3), shot.pixel(700, 750)) << "the form's face colour fills its corners";
    if (const QString dir = qEnvironmentVariable("E2E_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QDir(dir).filePath("idle.png"));

    x.click(window, kStartButton);
    const auto started = program.waitForTrace(
        [](const std::string &l) { return l.starts_with("ADC_FullStartRing "); }, kWait);
    ASSERT_TRUE(started.has_value()) << "the click reached no ring start";
    EXPECT_NE(started->find("rate=30722 ring=67108864 option=0 -> 0 running=1"), std::string::npos)
        << *started;
    EXPECT_NE(started->find("block=010101010101010101010101010101010005f00000"), std::string::npos)
        << *started;
    std::vector<std::string> before;
    for (const std::string &l : program.trace()) {
        if (l.starts_with("ADC_FullStartRing "))
            break;
        // Cuts off the result, so only the calls and their arguments are compared.
        before.push_back(l.substr(0, l.find(" -> ")));
    }
    // Stops the test on a wrong count, because the checks below index up to 32.
    ASSERT_EQ(before.size(), 33u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(before[i], "VORTAQ_CloseDevice index=" + std::to_string(i));
    EXPECT_EQ(before[32], "GetDevices");

    tree = waitForTree([](const auto &t) { return !logLines(t).empty(); });
    ASSERT_EQ(logLines(tree).size(), 1u);
    EXPECT_TRUE(
        QString::fromStdString(logLines(tree)[0])
            .contains(QRegularExpression("^Operation Started @ .+ after \\d+\\.\\d\\d ms$")))
        << logLines(tree)[0];
    EXPECT_EQ(controlStates(tree), running);

    x.click(window, kEndButton);
    const auto ended = program.waitForTrace(
        [](const std::string &l) { return l.starts_with("ADC_BulkContinuousEnd "); }, kWait);
    ASSERT_TRUE(ended.has_value());
    EXPECT_NE(ended->find(" -> 0 running=0"), std::string::npos) << *ended;

    // Waits for three or more lines, so that a surplus line fails the exact count below at once
    // instead of running into the time limit.
    tree = waitForTree([](const auto &t) { return logLines(t).size() >= 3; });
    const auto lines = logLines(tree);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].starts_with("Operation Ended by User @ ")) << lines[1];
    EXPECT_TRUE(QString::fromStdString(lines[2]).contains(
        QRegularExpression("^  -- after \\d+ calls to ADC_ReadData\\(\\)\\.$")))
        << lines[2];
    // Ending must bring back the very states seen before the start.
    EXPECT_EQ(controlStates(tree), idle);
    EXPECT_TRUE(program.running());
}

} // namespace
