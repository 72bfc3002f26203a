// The Stream Monitor of the real program against the real stand-in: an overrun made to happen
// by the stand-in's test controls, and the monitor's figures read from outside over the
// accessibility bus, checked against the scans the stand-in says it discarded.
#include "x_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <regex>

namespace {

using e2e::Millis;

constexpr Millis kWait{20000};
const std::string kCaption = "ADC Bulk Continuous \"Ring\" E-Test";
constexpr QPoint kStartButton{8 + 217 / 2, 86 + 25 / 2};
constexpr QPoint kEndButton{8 + 217 / 2, 111 + 25 / 2};
constexpr QPoint kSetup25kButton{536 + 145 / 2, 80 + 25 / 2};
constexpr QPoint kResultPanel{8 + 100, 192 + 400};

// first..last of a trace line's "discarded=" field.
std::optional<std::pair<std::uint64_t, std::uint64_t>> discarded(const std::string &line)
{
    static const std::regex re("discarded=(\\d+)\\.\\.(\\d+)");
    std::smatch m;
    if (!std::regex_search(line, m, re))
        return std::nullopt;
    return std::pair{std::stoull(m[1]), std::stoull(m[2])};
}

class MonitorE2E : public ::testing::Test {
protected:
    // The ring holds 20000 scans and the fifth read of a run comes 1.5 s late: 37500 scans
    // wait then, so that read overruns once and loses fewer than 32768 scans, which the
    // reference ramp on channel 2 counts exactly.
    e2e::Desktop desktop;
    e2e::Program program{desktop,
                         {"--ramp-channel", "2"},
                         {{"VORTAQ_TEST_RING_SCANS", "20000"}, {"VORTAQ_TEST_STALL", "5:1500"}}};
    e2e::XClient x{desktop};
    e2e::A11yReader a11y{desktop};
    unsigned long window = 0;

    void SetUp() override
    {
        ASSERT_TRUE(desktop.ok()) << "Xvfb and dbus-daemon must be installed";
        ASSERT_TRUE(x.ok());
        window = x.waitForWindow(kCaption, kWait);
        ASSERT_NE(window, 0u);
        ASSERT_FALSE(a11y.waitForTree(program.pid(), kWait).empty());
    }

    // The value of a monitor figure: the text of the label that carries its name.
    std::optional<std::string> figure(const std::vector<e2e::AccessibleNode> &tree,
                                      const std::string &name)
    {
        for (const e2e::AccessibleNode &n : tree)
            if (n.role == "label" && n.name == name)
                return n.text.empty() ? n.description : n.text;
        return std::nullopt;
    }

    std::optional<std::string> waitForTraceLine(const std::string &prefix)
    {
        return program.waitForTrace([&](const std::string &l) { return l.starts_with(prefix); },
                                    kWait);
    }
};

TEST_F(MonitorE2E, ShowsTheOverrunAndExactlyTheScansTheStandInDiscarded)
{
    x.click(window, kSetup25kButton);
    ASSERT_TRUE(e2e::waitUntil(
        [&] { return e2e::findNode(a11y.tree(program.pid()), "label", "25000.0 Hz ADC Starts"); },
        kWait));
    x.click(window, kStartButton);
    x.click(window, kResultPanel); // the pointer's window takes the keys
    x.key("Control_L", "m");
    const unsigned long monitor = x.waitForWindow("Stream Monitor", kWait);
    ASSERT_NE(monitor, 0u) << "Ctrl+M opened no monitor";

    const std::optional<std::string> overrun = program.waitForTrace(
        [](const std::string &l) { return l.find("-> 111") != std::string::npos; }, kWait);
    ASSERT_TRUE(overrun.has_value()) << "the stand-in never overran";
    const auto range = discarded(*overrun);
    ASSERT_TRUE(range.has_value()) << *overrun;
    // Two more reads deliver fresh scans, so the ramp has told the loss.
    int reads = 0;
    ASSERT_TRUE(program.waitForTrace(
        [&](const std::string &l) {
            return l.find("-> 0") != std::string::npos && l.starts_with("ADC_ReadData ") &&
                   ++reads == 2;
        },
        kWait));
    if (const QString dir = qEnvironmentVariable("E2E_SCREENSHOT_DIR"); !dir.isEmpty())
        x.grabScreen().save(QDir(dir).filePath("monitor_25k.png"));
    x.click(window, kEndButton);
    ASSERT_TRUE(waitForTraceLine("ADC_BulkContinuousEnd "));

    const std::string lost = std::to_string(range->second - range->first + 1);
    std::vector<e2e::AccessibleNode> tree;
    e2e::waitUntil(
        [&] {
            tree = a11y.tree(program.pid());
            return figure(tree, "Scans lost") == lost;
        },
        kWait);
    EXPECT_EQ(figure(tree, "Overruns"), "1");
    EXPECT_EQ(figure(tree, "Scans lost"), lost) << *overrun;
    EXPECT_EQ(figure(tree, "Loss count"), "exact");
    EXPECT_EQ(figure(tree, "Ramp channel"), "Ch 2");
    // The start's closes of the indexes without a device are no failing calls; the read failed
    // once, with 111.
    EXPECT_EQ(figure(tree, "Closes at start"), "31 indexes without a device");
    const QStringList failing =
        QString::fromStdString(figure(tree, "Failing calls").value_or("")).split("; ");
    EXPECT_TRUE(failing.contains("ADC_ReadData: 111 x 1")) << failing.join(" / ").toStdString();
    EXPECT_FALSE(failing.join("; ").contains("VORTAQ_CloseDevice"))
        << failing.join(" / ").toStdString();
    // The file the loader took: the build's own, beside the program.
    EXPECT_EQ(figure(tree, "Library file"),
              std::filesystem::canonical(VORTAQ_LIBRARY_FILE).string());
    const std::string gap = std::to_string(range->first) + ".." + std::to_string(range->second);
    EXPECT_TRUE(std::any_of(tree.begin(), tree.end(),
                            [&](const e2e::AccessibleNode &n) { return n.name == gap; }))
        << "the gap list names " << gap;
}

} // namespace
