// The Stream Monitor (Ctrl+M) and the Board Test window (Ctrl+T) of the real program open
// wholly on screens from 1024 x 768 up, at Qt's scale 1 and 2: right of the main window where
// the room there holds them, else over it at most the screen's size.
#include "x_session.h"

#include <gtest/gtest.h>

#include <QDir>

#include <map>
#include <string>

namespace {

constexpr e2e::Millis kWait{20000};
const std::string kCaption = "ADC Bulk Continuous \"Ring\" E-Test";
constexpr QPoint kResultPanel{8 + 100, 192 + 400};

enum class Expect { RightOfTheWindow, OnTheScreen };

struct BesideRow {
    const char *name;
    QSize screen;
    const char *scale; // QT_SCALE_FACTOR
    const char *key;   // with Control
    const char *title;
    Expect where;
};

void PrintTo(const BesideRow &r, std::ostream *os)
{
    *os << r.name;
}

class BesideWindows : public ::testing::TestWithParam<BesideRow> {
protected:
    e2e::Desktop desktop{GetParam().screen};
};

TEST_P(BesideWindows, OpenWhollyOnTheScreen)
{
    const BesideRow &r = GetParam();
    ASSERT_TRUE(desktop.ok());
    e2e::ProgramOptions options;
    options.env = {{"QT_SCALE_FACTOR", r.scale}};
    e2e::Program program(desktop, options);
    e2e::XClient x(desktop);
    const unsigned long window = x.waitForWindow(kCaption, kWait);
    ASSERT_NE(window, 0u);
    const QRect main = x.geometry(window);

    x.click(window, kResultPanel); // the pointer's window takes the keys
    x.key("Control_L", r.key);
    const unsigned long opened = x.waitForWindow(r.title, kWait);
    ASSERT_NE(opened, 0u) << "Ctrl+" << r.key << " opened no " << r.title;
    QRect frame, before;
    e2e::waitUntil(
        [&] {
            before = frame;
            frame = x.geometry(opened);
            return frame == before;
        },
        kWait);
    if (const QString dir = qEnvironmentVariable("E2E_SCREENSHOT_DIR"); !dir.isEmpty())
        x.grabScreen().save(QDir(dir).filePath(QStringLiteral("beside_%1.png").arg(r.name)));

    const QRect screen(QPoint(0, 0), r.screen);
    EXPECT_TRUE(screen.contains(frame)) << ::testing::PrintToString(frame) << " on "
                                        << r.screen.width() << " x " << r.screen.height();
    EXPECT_TRUE(screen.contains(main)) << "the main window stays where it was";
    if (r.where == Expect::RightOfTheWindow) {
        EXPECT_GT(frame.left(), main.right()) << ::testing::PrintToString(frame);
        EXPECT_EQ(frame.right(), screen.right()) << "as wide as the room there";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BesideWindows,
    ::testing::Values(
        BesideRow{"MonitorXga", {1024, 768}, "1", "m", "Stream Monitor", Expect::OnTheScreen},
        BesideRow{"MonitorLaptop", {1366, 768}, "1", "m", "Stream Monitor", Expect::OnTheScreen},
        BesideRow{
            "MonitorLarge", {1600, 1200}, "1", "m", "Stream Monitor", Expect::RightOfTheWindow},
        BesideRow{"MonitorUhdAtScale2",
                  {3840, 2160},
                  "2",
                  "m",
                  "Stream Monitor",
                  Expect::RightOfTheWindow},
        BesideRow{"BoardTestXga", {1024, 768}, "1", "t", "Board Test", Expect::OnTheScreen},
        BesideRow{"BoardTestLaptop", {1366, 768}, "1", "t", "Board Test", Expect::OnTheScreen},
        BesideRow{"BoardTestLarge", {1600, 1200}, "1", "t", "Board Test", Expect::OnTheScreen},
        BesideRow{"BoardTestUhdAtScale2",
                  {3840, 2160},
                  "2",
                  "t",
                  "Board Test",
                  Expect::RightOfTheWindow}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
