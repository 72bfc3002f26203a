// The window on the comedi build of the device library against the kernel's simulated board,
// comedi_test, which the guest script reloads so that channel 0's 10 V sawtooth steps one count a
// scan at the 33 us scan period of the 31k preset. Driven by real clicks and checked from the
// screen, the accessibility tree and the library's standard error: there is no call trace here.
#include "x_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace {

using e2e::AccessibleNode;
using e2e::Millis;

// The guest runs on one emulated processor: generous bounds.
constexpr Millis kWait{40000};
const std::string kCaption = "ADC Bulk Continuous \"Ring\" E-Test";
constexpr QPoint kStartButton{8 + 217 / 2, 86 + 25 / 2};
constexpr QPoint kEndButton{8 + 217 / 2, 111 + 25 / 2};
constexpr QPoint kSetup31kButton{536 + 145 / 2, 48 + 25 / 2};
constexpr QPoint kSetup25kButton{536 + 145 / 2, 80 + 25 / 2};
constexpr QPoint kRadioOutput{240 + 8 + 30, 216 + 48 + 8};
constexpr QRect kResultPaint{8, 192, 217, 513};
constexpr QPoint kResultPanel{8 + 100, 192 + 400};

// Millivolts of a raw reading of the board's +-10 V range, as the library converts it.
double millivolts(int raw)
{
    return -10000.0 + raw * 20000.0 / 65536.0;
}

struct ControlStates {
    bool start, end, rate, preset31k, preset25k, presetTest;
    bool operator==(const ControlStates &) const = default;
};
constexpr ControlStates kIdle{true, false, true, true, true, true};

ControlStates controlStates(const std::vector<AccessibleNode> &tree)
{
    auto enabled = [&](const char *name) {
        const AccessibleNode *n = e2e::findNode(tree, "push button", name);
        return n && n->enabled;
    };
    const auto rate = std::find_if(tree.begin(), tree.end(),
                                   [](const AccessibleNode &n) { return n.role == "slider"; });
    return {enabled("Start Continuous Process Timed"),
            enabled("End Continuous Acquisition"),
            rate != tree.end() && rate->enabled,
            enabled("Do 30722 Hz Setup"),
            enabled("Do 25k Hz Setup"),
            enabled("Do Test Setup")};
}

// "Ch <c>: <n> mV" read as n.
std::optional<int> channelMillivolts(const QString &line, int channel)
{
    static const QRegularExpression re(QStringLiteral("^Ch (\\d+): (-?\\d+) mV$"));
    const auto m = re.match(line);
    if (!m.hasMatch() || m.captured(1).toInt() != channel)
        return std::nullopt;
    return m.captured(2).toInt();
}

// The polls and the delay of "<n> polls @ <delay> ms delay".
std::optional<std::pair<int, double>> pollsLine(const QString &line)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+) polls @ (\\d+\\.\\d) ms delay$"));
    const auto m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1).toInt(), m.captured(2).toDouble()};
}

// Whether a poll shown with this delay is caught up (175 to 225 ms); nothing where the shown
// tenth cannot tell.
std::optional<bool> caughtUpAfter(double shownMs)
{
    for (double edge : {175.0, 225.0})
        if (std::abs(shownMs - edge) < 0.06)
            return std::nullopt;
    return shownMs > 175.0 && shownMs < 225.0;
}

// Line `line` of the result panel in a picture of the window: 16 pixels a line.
QImage panelLine(const QImage &window, int line)
{
    return window.copy(kResultPaint.x(), kResultPaint.y() + 16 * line + 10, kResultPaint.width(),
                       16);
}

bool inked(const QImage &line)
{
    const QRgb background = line.pixel(line.width() - 1, 0);
    for (int y = 0; y < line.height(); ++y)
        for (int x = 0; x < line.width(); ++x)
            if (line.pixel(x, y) != background)
                return true;
    return false;
}

// What the result panel showed on the screen during a run, line by line.
struct PanelWatch {
    // Distinct pictures of those lines; caughtUp: the line below the polls line when inked.
    std::vector<QImage> polls, ch0, ch2, caughtUp;
    // The window the last time it showed a caught-up poll; until then, the last with a poll.
    QImage shot;

    void add(std::vector<QImage> &seen, const QImage &line)
    {
        if (std::find(seen.begin(), seen.end(), line) == seen.end())
            seen.push_back(line);
    }
    // Takes one picture of the window; true once enough polls and a caught-up one were seen.
    bool take(const QImage &window, std::size_t wanted)
    {
        if (!inked(panelLine(window, 4)))
            return false; // no poll drawn yet
        add(polls, panelLine(window, 4));
        add(ch0, panelLine(window, 0));
        add(ch2, panelLine(window, 2));
        if (inked(panelLine(window, 5))) {
            add(caughtUp, panelLine(window, 5));
            shot = window;
        } else if (caughtUp.empty()) {
            shot = window;
        }
        return !caughtUp.empty() && polls.size() >= wanted;
    }
};

e2e::ProgramOptions comediBuild()
{
    e2e::ProgramOptions options;
    options.arguments = {"--device-library", "comedi"};
    options.captureStderr = true;
    return options;
}

void save(const QImage &image, const char *name)
{
    if (const QString dir = qEnvironmentVariable("E2E_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QDir(dir).filePath(QString::fromLatin1(name)));
}

class ComediWindowE2E : public ::testing::Test {
protected:
    e2e::Desktop desktop;
    e2e::Program program{desktop, comediBuild()};
    e2e::XClient x{desktop};
    e2e::A11yReader a11y{desktop};
    unsigned long window = 0;

    void SetUp() override
    {
        ASSERT_TRUE(desktop.ok()) << "Xvfb and dbus-daemon must be installed";
        ASSERT_TRUE(x.ok());
        window = x.waitForWindow(kCaption, kWait);
        ASSERT_NE(window, 0u) << "no window captioned " << kCaption
                              << "; stderr: " << program.stderrText();
        ASSERT_FALSE(a11y.waitForTree(program.pid(), kWait).empty());
    }

    // The tree once `ok` holds for it; the last one read otherwise.
    std::vector<AccessibleNode>
    treeWhen(const std::function<bool(const std::vector<AccessibleNode> &)> &ok)
    {
        std::vector<AccessibleNode> tree;
        e2e::waitUntil(
            [&] {
                tree = a11y.tree(program.pid());
                return ok(tree);
            },
            kWait);
        return tree;
    }

    static std::vector<std::string> logLines(const std::vector<AccessibleNode> &tree)
    {
        return e2e::namesWithRole(tree, "list item");
    }

    // The result panel's lines: the text of the object named "Readings".
    static std::optional<QStringList> readings(const std::vector<AccessibleNode> &tree)
    {
        for (const AccessibleNode &n : tree)
            if (n.name == "Readings")
                return QString::fromStdString(n.text).split(u'\n');
        return std::nullopt;
    }

    // The value of a Stream Monitor figure: the text of the label that carries its name.
    static std::string figure(const std::vector<AccessibleNode> &tree, const std::string &name)
    {
        for (const AccessibleNode &n : tree)
            if (n.role == "label" && n.name == name)
                return n.text.empty() ? n.description : n.text;
        return {};
    }

    // Watches the result panel on the screen until `polls` polls were drawn and one was caught
    // up; whether a poll comes 175 to 225 ms after the one before is the machine's pace, so the
    // watch ends at the bound without one too.
    PanelWatch watchPanel(std::size_t polls)
    {
        PanelWatch watch;
        e2e::waitUntil([&] { return watch.take(x.grab(window), polls); }, kWait);
        return watch;
    }

    std::vector<AccessibleNode> openMonitor()
    {
        x.click(window, kResultPanel); // the pointer's window takes the keys
        x.key("Control_L", "m");
        EXPECT_NE(x.waitForWindow("Stream Monitor", kWait), 0u) << "Ctrl+M opened no monitor";
        return treeWhen([](const auto &t) { return !figure(t, "Failing calls").empty(); });
    }
};

TEST_F(ComediWindowE2E, The31kRunShowsTheBoardAndPortAOutputFailsAsNotSupported)
{
    x.click(window, kSetup31kButton);
    x.click(window, kStartButton);

    // Channel 0's sawtooth moves 6144 counts a read; channel 2 stands at mid-scale.
    const PanelWatch watch = watchPanel(5);
    EXPECT_GE(watch.polls.size(), 5u) << "the panel showed too few polls";
    EXPECT_LE(watch.caughtUp.size(), 1u) << "the line below the polls showed more than one text";
    EXPECT_GE(watch.ch0.size(), watch.polls.size() - 1) << "channel 0 did not change every poll";
    EXPECT_EQ(watch.ch2.size(), 1u) << "channel 2 changed";
    save(watch.shot, "comedi_31k_window.png");
    RecordProperty("polls_seen", int(watch.polls.size()));
    RecordProperty("channel_0_pictures", int(watch.ch0.size()));

    x.click(window, kRadioOutput);
    EXPECT_TRUE(e2e::waitUntil(
        [&] { return program.stderrText().find("has no digital I/O") != std::string::npos; },
        kWait))
        << "stderr: " << program.stderrText();
    x.click(window, kEndButton);

    auto tree = treeWhen([](const auto &t) { return logLines(t).size() >= 3; });
    const auto log = logLines(tree);
    ASSERT_EQ(log.size(), 3u) << "the window logs no failing port call, only the run";
    EXPECT_TRUE(log[0].starts_with("Operation Started @ ")) << log[0];
    EXPECT_TRUE(log[1].starts_with("Operation Ended by User @ ")) << log[1];
    static const QRegularExpression calls(
        QStringLiteral("^  -- after (\\d+) calls to ADC_ReadData\\(\\)\\.$"));
    const auto callsMatch = calls.match(QString::fromStdString(log[2]));
    ASSERT_TRUE(callsMatch.hasMatch()) << log[2];
    const int reads = callsMatch.captured(1).toInt();
    EXPECT_EQ(controlStates(tree), kIdle);
    const AccessibleNode *output = e2e::findNode(tree, "radio button", "Output");
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->checked);
    EXPECT_NE(e2e::findNode(tree, "label", "6144/6144 scans"), nullptr)
        << "the last read delivered all the scans the 31k preset asks";

    // The last poll's lines stay after the end.
    const QStringList lines = readings(tree).value_or(QStringList());
    RecordProperty("readings", lines.join(" / ").toStdString());
    ASSERT_GE(lines.size(), 5) << lines.join(" / ").toStdString();
    const auto ch0 = channelMillivolts(lines[0], 0);
    const auto ch1 = channelMillivolts(lines[1], 1);
    ASSERT_TRUE(ch0 && ch1) << lines.join(" / ").toStdString();
    EXPECT_GE(*ch0, std::lround(millivolts(0)));
    EXPECT_LE(*ch0, std::lround(millivolts(65533)));
    EXPECT_TRUE(*ch1 == std::lround(millivolts(0)) || *ch1 == std::lround(millivolts(65534)))
        << "the square wave is at either end: " << *ch1;
    EXPECT_EQ(channelMillivolts(lines[2], 2), 0) << "mid-scale, 32767 counts";
    EXPECT_EQ(lines[3], QString());
    const auto polls = pollsLine(lines[4]);
    ASSERT_TRUE(polls.has_value()) << lines[4].toStdString();
    EXPECT_EQ(polls->first, reads);
    // "Caught Up" follows a poll 175 to 225 ms after the one before; the one line drawn there
    // during the run was that.
    const std::optional<bool> caughtUp = caughtUpAfter(polls->second);
    if (caughtUp) {
        ASSERT_EQ(lines.size(), *caughtUp ? 6 : 5) << lines.join(" / ").toStdString();
    }
    // The screen shows what the readings say, and "Caught Up" as it showed during the run.
    const QImage lastLine = panelLine(x.grab(window), 5);
    if (lines.size() == 6) {
        EXPECT_EQ(lines[5], QStringLiteral("Caught Up"));
        EXPECT_TRUE(inked(lastLine)) << "\"Caught Up\" is in the readings, not on the screen";
        if (!watch.caughtUp.empty()) {
            EXPECT_EQ(watch.caughtUp, std::vector{lastLine});
        }
    } else {
        EXPECT_FALSE(inked(lastLine)) << "the screen shows a line below the polls";
    }
    RecordProperty("caught_up_seen", watch.caughtUp.empty() ? "no" : "yes");

    // The window ignores the port call's result; the monitor counts it.
    tree = openMonitor();
    const std::string failing = figure(tree, "Failing calls");
    RecordProperty("failing_calls", failing);
    EXPECT_NE(failing.find("DIO_ConfigureMasked: 50 x 1"), std::string::npos) << failing;
    EXPECT_EQ(failing.find("ADC_"), std::string::npos) << failing;
    EXPECT_EQ(figure(tree, "Reads"), std::to_string(reads));
    EXPECT_EQ(figure(tree, "Scans"), std::to_string(6144LL * reads));
    EXPECT_EQ(figure(tree, "Overruns"), "0");
    EXPECT_EQ(figure(tree, "Library file"),
              std::filesystem::canonical(VORTAQ_COMEDI_LIBRARY_FILE).string());
    EXPECT_TRUE(program.running());
}

TEST_F(ComediWindowE2E, The25kPresetAsksANinthChannelAndTheStartFailsWithCode87)
{
    x.click(window, kSetup25kButton);
    ASSERT_TRUE(e2e::waitUntil(
        [&] { return e2e::findNode(a11y.tree(program.pid()), "label", "25000.0 Hz ADC Starts"); },
        kWait));
    x.click(window, kStartButton);

    const auto tree = treeWhen([](const auto &t) { return !logLines(t).empty(); });
    const auto log = logLines(tree);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(log[0]).contains(
        QRegularExpression(QStringLiteral("^Operation ended due to error 87 @ \\S.*$"))))
        << log[0];
    EXPECT_EQ(controlStates(tree), kIdle) << "the window stays idle";
    EXPECT_EQ(readings(tree).value_or(QStringList()), QStringList{QString()}) << "no poll ran";
    EXPECT_TRUE(program.running());
}

} // namespace
