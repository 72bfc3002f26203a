// The window on Wayland with a pointer and a keyboard: the real program on Weston, whose X11
// back end takes X input (XTest in Xvfb) and hands it to its clients as the compositor's own
// input. Weston's headless back end has no seat at all, so what needs input is shown here:
// the frame's close button, the result panel's context menu, a click on a port A picture, a
// shortcut.
#include "panel_picture.h"
#include "wayland_desktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <optional>

namespace {

using e2e::Millis;

constexpr Millis kWait{20000};
const std::string kCaption = "ADC Bulk Continuous \"Ring\" E-Test";
const std::string kCompositorWindow = "Weston Compositor - screen0";
constexpr QSize kOutput{1600, 1200};
constexpr QSize kMonitorSize{1280, 900};
constexpr QSize kFormSize{711, 761};
constexpr QRect kResultPaint{8, 192, 217, 513};
constexpr QPoint kStart{8 + 108, 86 + 12};
constexpr QPoint kGroupBox1{240, 216};
constexpr QPoint kRadioOutput = kGroupBox1 + QPoint(8 + 30, 48 + 8);
constexpr QPoint kBit3{kGroupBox1.x() + 248 + 12, kGroupBox1.y() + 32 + 12};
// The middle of the close button Qt draws at the right end of its title bar.
constexpr QPoint kCloseFromTopRight{-11, 15};

void save(const QImage &image, const char *name)
{
    if (const QString dir = qEnvironmentVariable("E2E_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QDir(dir).filePath(QString::fromLatin1(name)));
}

class WaylandInputE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ok()) << "Xvfb and dbus-daemon must be installed";
        if (!desktop.compositorRunning())
            GTEST_SKIP() << "Weston cannot start here: " << desktop.failure();
        ASSERT_TRUE(desktop.ok()) << desktop.failure();
        ASSERT_TRUE(client.ok());
        output = client.waitForWindow(kCompositorWindow, kWait);
        ASSERT_NE(output, 0u) << "no window of the compositor on the X server";
        e2e::ProgramOptions options;
        options.captureStderr = true;
        program.emplace(desktop.environment(), options);
        a11y.emplace(desktop.environment());
        const auto shown = desktop.waitForWindow(kCaption, kWait);
        ASSERT_TRUE(shown.has_value()) << program->stderrText();
        window = *shown;
        ASSERT_FALSE(a11y->waitForTree(program->pid(), kWait).empty());
    }

    // A click at a point of the program's window, as the compositor's pointer gives it.
    void click(QPoint inWindow, unsigned button = 1)
    {
        client.click(output, window.opaque.topLeft() + inWindow, button);
    }

    // Starts a run with the Start button; true once the first read is done.
    bool startRun()
    {
        click(kStart);
        return waitForTrace("ADC_ReadData ").has_value();
    }

    // The result panel's lines as an assistive tool reads them; none before it is there.
    QStringList readings()
    {
        for (const e2e::AccessibleNode &n : a11y->tree(program->pid()))
            if (n.name == "Readings")
                return QString::fromStdString(n.text).split(u'\n');
        return {};
    }

    bool popupShown() { return desktop.waitForPopup(program->pid(), Millis(0)).has_value(); }

    std::optional<std::string> waitForTrace(const std::string &prefix)
    {
        return program->waitForTrace([&](const std::string &l) { return l.starts_with(prefix); },
                                     kWait);
    }

    // The X pointer starts in the middle of the X screen: outside the compositor's window, so
    // that the first move into it tells the compositor the pointer came in.
    e2e::Desktop x{kOutput * 2 + QSize(100, 100)};
    e2e::WaylandDesktop desktop{x, kOutput};
    e2e::XClient client{x};
    unsigned long output = 0;
    std::optional<e2e::Program> program;
    std::optional<e2e::A11yReader> a11y;
    e2e::CompositorWindow window;
};

TEST_F(WaylandInputE2E, ContextMenuAndPortAPictureTakeThePointer)
{
    click(kRadioOutput);
    ASSERT_TRUE(waitForTrace("DIO_ConfigureMasked ")) << "the click selected no output mode";
    click(kBit3);
    const auto written = waitForTrace("DIO_WriteAll ");
    ASSERT_TRUE(written.has_value()) << "the click on bit 3 wrote nothing";
    EXPECT_EQ(*written, "DIO_WriteAll device=0xfffffffd data=0xfffffff7 -> 0 mask=0x0f "
                        "latches=0xfffffff7");

    click(kResultPaint.topLeft() + QPoint(100, 300), 3);
    const auto menu = desktop.waitForPopup(program->pid(), kWait);
    ASSERT_TRUE(menu.has_value()) << "the right click opened no menu";
    save(desktop.screenshot(), "wayland_menu.png");
    // Its first item.
    client.click(output, menu->frame.topLeft() + QPoint(40, 12));
    const auto monitor = desktop.waitForWindow("Stream Monitor", kWait);
    ASSERT_TRUE(monitor.has_value()) << "\"Stream Monitor...\" opened no monitor";
    EXPECT_EQ(monitor->opaque.size(), kMonitorSize);
    EXPECT_EQ(program->stderrText(), "");
}

TEST_F(WaylandInputE2E, ThePanelsContextMenuOpensAllOverItDuringARun)
{
    ASSERT_TRUE(startRun());
    const QPoint inPanel[] = {{1, 1}, {108, 8}, {100, 300}, {215, 511}};
    for (const QPoint at : inPanel) {
        SCOPED_TRACE(testing::Message() << "right click at " << at.x() << ", " << at.y());
        const std::size_t reads = program->trace().size();
        click(kResultPaint.topLeft() + at, 3);
        const auto menu = desktop.waitForPopup(program->pid(), kWait);
        ASSERT_TRUE(menu.has_value()) << "the right click opened no menu";
        client.key("Escape");
        EXPECT_TRUE(e2e::waitUntil([&] { return !popupShown(); }, kWait)) << "Escape left it";
        EXPECT_TRUE(e2e::waitUntil([&] { return program->trace().size() > reads; }, kWait))
            << "the run stopped reading";
    }
    // The menu's first item, from the panel's far corner.
    click(kResultPaint.topLeft() + inPanel[3], 3);
    const auto menu = desktop.waitForPopup(program->pid(), kWait);
    ASSERT_TRUE(menu.has_value());
    client.click(output, menu->frame.topLeft() + QPoint(40, 12));
    EXPECT_TRUE(desktop.waitForWindow("Stream Monitor", kWait).has_value())
        << "\"Stream Monitor...\" opened no monitor";
    EXPECT_EQ(program->stderrText(), "");
}

TEST_F(WaylandInputE2E, TheFormResizedThePanelsSurfaceFollowsAndTakesItsMenu)
{
    ASSERT_EQ(window.opaque.size(), kFormSize);
    ASSERT_TRUE(startRun());
    // Qt's frame resizes the window from its bottom-right corner.
    const QPoint corner = window.frame.bottomRight() - QPoint(1, 1);
    const QPoint grow(120, 90);
    client.drag(output, corner, corner + grow);
    std::optional<e2e::CompositorWindow> resized;
    e2e::waitUntil(
        [&] {
            resized = desktop.waitForWindow(kCaption, kWait);
            return resized && resized->opaque.size() != kFormSize;
        },
        kWait);
    ASSERT_TRUE(resized.has_value());
    const QSize size = resized->opaque.size();
    ASSERT_NE(size, kFormSize) << "the drag resized nothing";
    EXPECT_GT(size.height(), kFormSize.height());

    // The panel keeps its top and its distance to the bottom, its surface with it.
    const QRect panel(kResultPaint.topLeft(),
                      kResultPaint.size() + QSize(0, size.height() - kFormSize.height()));
    const QRect place(resized->opaque.topLeft() + panel.topLeft(), panel.size());
    std::vector<e2e::CompositorWindow> surfaces;
    EXPECT_TRUE(e2e::waitUntil(
        [&] {
            surfaces = desktop.subsurfaces(program->pid());
            return surfaces.size() == 1 && surfaces[0].frame == place;
        },
        kWait))
        << "the panel's surface is not at " << place.x() << ", " << place.y() << " "
        << place.width() << " x " << place.height();
    save(desktop.screenshot(), "wayland_resized.png");

    // Its grown part takes the right click as the rest.
    window = *resized;
    click(panel.bottomLeft() + QPoint(100, -20), 3);
    EXPECT_TRUE(desktop.waitForPopup(program->pid(), kWait).has_value())
        << "the right click below the panel's first size opened no menu";
    client.key("Escape");
    EXPECT_EQ(program->stderrText(), "");
}

// Grown during a run at the start-up values (a draw a millisecond), the panel shows once the
// run has ended exactly the lines of the last poll as plain Qt draws them, over all of its new
// height.
TEST_F(WaylandInputE2E, TheGrownPanelEndsShowingItsLastLinesAllOverIt)
{
    ASSERT_TRUE(startRun());
    const QPoint corner = window.frame.bottomRight() - QPoint(1, 1);
    client.drag(output, corner, corner + QPoint(120, 90));
    std::optional<e2e::CompositorWindow> resized;
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            resized = desktop.waitForWindow(kCaption, kWait);
            return resized && resized->opaque.height() > kFormSize.height();
        },
        kWait))
        << "the drag resized nothing";
    window = *resized;
    ASSERT_TRUE(a11y->doAction(program->pid(), "push button", "End Continuous Acquisition"));
    ASSERT_TRUE(waitForTrace("ADC_BulkContinuousEnd "));

    const QRect panel(window.opaque.topLeft() + kResultPaint.topLeft(),
                      kResultPaint.size() + QSize(0, window.opaque.height() - kFormSize.height()));
    QStringList lines;
    QImage shown;
    EXPECT_TRUE(e2e::waitUntil(
        [&] {
            lines = readings();
            shown = desktop.screenshot().copy(panel);
            return lines.size() > 1 && shown == e2e::panelShowing(lines, panel.size());
        },
        kWait))
        << lines.join(" / ").toStdString();
    save(shown, "wayland_grown_ended.png");
    EXPECT_EQ(program->stderrText(), "");
}

TEST_F(WaylandInputE2E, ClosingDuringARunEndsTheProgramWithItsNormalExitCode)
{
    ASSERT_TRUE(startRun());
    client.click(output,
                 window.frame.topLeft() + QPoint(window.frame.width(), 0) + kCloseFromTopRight);
    const std::optional<int> code = program->waitForExit(kWait);
    ASSERT_TRUE(code.has_value()) << "still running after its close button";
    EXPECT_FALSE(program->endedBySignal());
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(e2e::waitUntil([&] { return desktop.windows().empty(); }, kWait))
        << "a window or a surface left behind";
    EXPECT_EQ(program->stderrText(), "");
}

TEST_F(WaylandInputE2E, ShortcutOpensTheMonitor)
{
    click(QPoint(400, 740)); // the form's face: gives it the keyboard
    client.key("Control_L", "m");
    const auto monitor = desktop.waitForWindow("Stream Monitor", kWait);
    ASSERT_TRUE(monitor.has_value()) << "Ctrl+M opened no monitor";
    EXPECT_EQ(monitor->opaque.size(), kMonitorSize);
    EXPECT_EQ(program->stderrText(), "");
}

TEST_F(WaylandInputE2E, TheCloseButtonEndsTheProgramWithItsNormalExitCode)
{
    save(desktop.screenshot(), "wayland_before_close.png");
    client.click(output,
                 window.frame.topLeft() + QPoint(window.frame.width(), 0) + kCloseFromTopRight);
    const std::optional<int> code = program->waitForExit(kWait);
    ASSERT_TRUE(code.has_value()) << "still running after its close button";
    EXPECT_FALSE(program->endedBySignal());
    EXPECT_EQ(*code, 0) << "the window's close is the program's normal end";
    EXPECT_TRUE(e2e::waitUntil([&] { return desktop.windows().empty(); }, kWait))
        << "a window left behind";
    EXPECT_EQ(program->stderrText(), "");
}

} // namespace
