// The window native on Wayland: the real program with the real stand-in library on Weston's
// headless compositor, driven and read through the accessibility bus alone (X input reaches no
// Wayland compositor), and looked at through the compositor's scene graph and screenshots.
#include "panel_picture.h"
#include "wayland_program_test.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using e2e::Millis;

constexpr Millis kWait = e2e::kWaylandWait;
constexpr QSize kFormSize{711, 761};
constexpr QSize kMonitorSize{1280, 900};
constexpr QRect kResultPaint{8, 192, 217, 513};

// Channel 2 of the stand-in rises one converter step per scan and wraps: the millivolts of
// scan `scan`, halves to even.
long long sawtoothMillivolts(long long scan)
{
    const double volts = -10.0 + double(scan % 65536) * (20.0 / 65536.0);
    return std::llrint(volts * 1000.0);
}

// The number in "<n> polls @ <delay> ms delay".
std::optional<int> pollsLine(const QString &line)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+) polls @ \\d+\\.\\d ms delay$"));
    const auto m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

// The call a trace line records: its first word.
std::string callOf(const std::string &line)
{
    return line.substr(0, line.find(' '));
}

// The result panel as plain Qt draws `lines` into it.
QImage panelShowing(const QStringList &lines)
{
    return e2e::panelShowing(lines, kResultPaint.size());
}

using WaylandE2E = e2e::WaylandProgramTest;

TEST_F(WaylandE2E, The25kPresetStartedReadAndEndedThroughTheAccessibilityBus)
{
    ASSERT_EQ(readings(), QStringList{""}) << "no lines before the first run";
    press("Do 25k Hz Setup");
    EXPECT_EQ(label("25000.0"), "25000.0 Hz ADC Starts");
    EXPECT_TRUE(program->trace().empty()) << "a preset calls nothing";

    press("Start Continuous Process Timed");
    int reads = 0;
    ASSERT_TRUE(program->waitForTrace(
        [&](const std::string &l) { return l.starts_with("ADC_ReadData ") && ++reads == 6; },
        kWait));
    const QImage running = shot();
    press("End Continuous Acquisition");
    ASSERT_TRUE(waitForTrace("ADC_BulkContinuousEnd "));

    // The lines of the last poll stay: nine channels, the empty line, the polls line and, when
    // that poll came 175 to 225 ms after the one before (not a thing a busy machine promises),
    // "Caught Up".
    QStringList lines;
    e2e::waitUntil(
        [&] {
            lines = readings().value_or(QStringList());
            return lines.size() >= 11 && pollsLine(lines[10]);
        },
        kWait);
    ASSERT_GE(lines.size(), 11) << lines.join(" / ").toStdString();
    ASSERT_LE(lines.size(), 12) << lines.join(" / ").toStdString();
    const auto polls = pollsLine(lines[10]);
    ASSERT_TRUE(polls.has_value()) << lines[10].toStdString();
    EXPECT_GE(*polls, 6);
    if (lines.size() == 12) {
        EXPECT_EQ(lines[11].toStdString(), "Caught Up");
    }
    EXPECT_EQ(lines[9].toStdString(), "");
    EXPECT_EQ(lines[0].toStdString(), "Ch 0: 0 mV");
    EXPECT_EQ(lines[1].toStdString(), "Ch 1: 0 mV");
    EXPECT_EQ(lines[2], QStringLiteral("Ch 2: %1 mV").arg(sawtoothMillivolts(5000LL * *polls - 1)));

    // The same calls in the same order as on X11: every index closed, the devices found, the
    // ring started with the preset, one full read per poll, the end.
    const std::vector<std::string> calls = program->trace();
    ASSERT_GE(calls.size(), 33u + 1 + 6 + 1);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(calls[i].substr(0, calls[i].find(" -> ")),
                  "VORTAQ_CloseDevice index=" + std::to_string(i));
    EXPECT_EQ(callOf(calls[32]), "GetDevices");
    EXPECT_EQ(callOf(calls[33]), "ADC_FullStartRing");
    EXPECT_NE(calls[33].find("rate=25000 ring=67108864 option=5 -> 0 running=1"), std::string::npos)
        << calls[33];
    const std::size_t last = calls.size() - 1;
    EXPECT_EQ(callOf(calls[last]), "ADC_BulkContinuousEnd");
    EXPECT_NE(calls[last].find(" -> 0 running=0"), std::string::npos) << calls[last];
    for (std::size_t i = 34; i < last; ++i) {
        EXPECT_EQ(callOf(calls[i]), "ADC_ReadData");
        EXPECT_NE(calls[i].find("scans_in=5000 scans_out=5000 -> 0"), std::string::npos)
            << calls[i];
    }
    EXPECT_EQ(int(last - 34), *polls) << "one read per poll";
    const std::vector<std::string> log = e2e::namesWithRole(tree(), "list item");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].starts_with("Operation Started @ ")) << log[0];
    EXPECT_TRUE(log[1].starts_with("Operation Ended by User @ ")) << log[1];
    EXPECT_EQ(log[2], "  -- after " + std::to_string(*polls) + " calls to ADC_ReadData().");

    // On the screen during the run: ink in the first and last line, nothing below.
    const QImage panel = running.copy(kResultPaint);
    auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < panel.width(); ++x)
                if (panel.pixel(x, y) != panel.pixel(0, 0))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(10, 26)) << "line 0";
    EXPECT_TRUE(inked(16 * 10 + 10, 16 * 10 + 26)) << "the polls line";
    EXPECT_FALSE(inked(16 * 12 + 10, panel.height())) << "below the last line";
    e2e::save(running, "wayland_25k_running.png");

    // After the end the panel shows exactly the pixels of its last lines drawn by plain Qt.
    const QImage ended = shot();
    e2e::save(ended, "wayland_25k_ended.png");
    EXPECT_EQ(ended.copy(kResultPaint), panelShowing(lines));
    EXPECT_TRUE(program->running());
    EXPECT_EQ(program->stderrText(), "");
}

// At the start-up values the panel changes at every poll, a thousand times a second, far more
// often than the compositor shows a frame: once the run has ended, the screen shows exactly
// the lines of the last poll, nothing left of an earlier one.
TEST_F(WaylandE2E, AtTheStartUpValuesThePanelEndsShowingItsLastLines)
{
    press("Start Continuous Process Timed");
    int reads = 0;
    ASSERT_TRUE(program->waitForTrace(
        [&](const std::string &l) { return l.starts_with("ADC_ReadData ") && ++reads == 500; },
        kWait));
    press("End Continuous Acquisition");
    ASSERT_TRUE(waitForTrace("ADC_BulkContinuousEnd "));

    QStringList lines;
    const auto hasPollsLine = [&] {
        return std::any_of(lines.begin(), lines.end(),
                           [](const QString &l) { return pollsLine(l).has_value(); });
    };
    e2e::waitUntil(
        [&] {
            lines = readings().value_or(QStringList());
            return hasPollsLine();
        },
        kWait);
    ASSERT_TRUE(hasPollsLine()) << lines.join(" / ").toStdString();
    QImage panel;
    EXPECT_TRUE(e2e::waitUntil(
        [&] {
            panel = shot().copy(kResultPaint);
            return panel == panelShowing(lines);
        },
        kWait))
        << lines.join(" / ").toStdString();
    e2e::save(panel, "wayland_startup_ended.png");
    EXPECT_EQ(program->stderrText(), "");
}

TEST_F(WaylandE2E, ThePanelHasASurfaceOfItsOwnAtItsPlaceAndSize)
{
    const QRect place(window.opaque.topLeft() + kResultPaint.topLeft(), kResultPaint.size());
    std::vector<e2e::CompositorWindow> surfaces;
    e2e::waitUntil(
        [&] {
            surfaces = desktop.subsurfaces(program->pid());
            return !surfaces.empty();
        },
        kWait);
    ASSERT_EQ(surfaces.size(), 1u) << "one surface besides the window's: the panel's";
    EXPECT_EQ(surfaces[0].frame, place);

    // The panel's pixels on the screen during and after a run, its lines, are the 25k test's.
    EXPECT_EQ(program->stderrText(), "");
}

class WaylandMonitorE2E : public WaylandE2E {
protected:
    std::vector<std::string> arguments() const override { return {"--monitor"}; }
};

TEST_F(WaylandMonitorE2E, WindowAndMonitorOpenAtTheirDesignedSizesWhereTheCompositorPutsThem)
{
    EXPECT_EQ(window.pid, program->pid());
    EXPECT_EQ(window.opaque.size(), kFormSize);
    EXPECT_EQ(window.frame, window.opaque.marginsAdded(e2e::kQtWaylandFrame))
        << "Qt's frame around the window, and nothing else";
    const auto monitor = desktop.waitForWindow("Stream Monitor", kWait);
    ASSERT_TRUE(monitor.has_value()) << "--monitor opened no monitor";
    EXPECT_EQ(monitor->pid, program->pid());
    EXPECT_EQ(monitor->opaque.size(), kMonitorSize) << "not shrunk for a place it cannot take";
    const QRect output(0, 0, 1600, 1200);
    EXPECT_TRUE(output.contains(window.frame.topLeft()));
    EXPECT_TRUE(output.contains(monitor->frame.topLeft()));

    e2e::save(desktop.screenshot(), "wayland_monitor.png");
    const auto nodes = tree();
    const e2e::AccessibleNode *library = e2e::findNode(nodes, "label", "Library file");
    ASSERT_NE(library, nullptr) << "the monitor's figures are not there";
    EXPECT_TRUE(library->text.ends_with("/libvortaq.so")) << library->text;
    // The placement, the monitor's raise and its activation said nothing, once or again.
    e2e::waitUntil([] { return false; }, Millis(1000));
    EXPECT_EQ(program->stderrText(), "");
}

} // namespace
