// Where the Stream Monitor and the Board Test window open beside the main window: right of it
// where the room there holds their minimum width, else left of it, else over it; always
// inside the available area.
#include "beside_placement.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using placement::Side;

constexpr QSize kMonitor{1280, 900}, kMonitorLeast{440, 360};
constexpr QSize kBoardTest{1280, 800}, kBoardTestLeast{640, 300};
constexpr QSize kMainWindow{711, 761};

struct BesideRow {
    const char *name;
    std::optional<QRect> main;
    QRect available;
    QSize wanted, minimum;
    Side side;
    QRect frame;
};

void PrintTo(const BesideRow &r, std::ostream *os)
{
    *os << r.name;
}

class BesideMainWindow : public ::testing::TestWithParam<BesideRow> {};

TEST_P(BesideMainWindow, OpensInsideTheAreaOnThePreferredSide)
{
    const BesideRow &r = GetParam();
    const placement::BesidePlace place =
        placement::besideMainWindow(r.main, r.available, r.wanted, r.minimum);
    EXPECT_EQ(place.side, r.side);
    EXPECT_EQ(place.frame, r.frame);
    EXPECT_TRUE(r.available.contains(place.frame)) << "the frame lies inside the area";
    EXPECT_LE(place.frame.width(), r.wanted.width());
    EXPECT_LE(place.frame.height(), r.wanted.height());
    if (place.side != Side::Over) {
        EXPECT_FALSE(place.frame.intersects(*r.main)) << "beside, not over, the main window";
        EXPECT_GE(place.frame.width(), r.minimum.width());
    }
}

// The main window on the screen as the start-up places it: 287, 290 where it fits.
QRect mainAt(int x, int y)
{
    return {QPoint(x, y), kMainWindow};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BesideMainWindow,
    ::testing::Values(
        // No room beside it: over it, as large as the screen.
        BesideRow{"Xga",
                  mainAt(287, 7),
                  {0, 0, 1024, 768},
                  kMonitor,
                  kMonitorLeast,
                  Side::Over,
                  {0, 0, 1024, 768}},
        // 360 pixels right of it, 279 left of it: too few for the monitor.
        BesideRow{"Laptop",
                  mainAt(287, 7),
                  {0, 0, 1366, 768},
                  kMonitor,
                  kMonitorLeast,
                  Side::Over,
                  {86, 0, 1280, 768}},
        BesideRow{"Large",
                  mainAt(287, 290),
                  {0, 0, 1600, 1200},
                  kMonitor,
                  kMonitorLeast,
                  Side::Right,
                  {1006, 290, 594, 900}},
        // Scale 2: the screen is 1920 x 1080 in Qt's pixels; the window is lifted to fit.
        BesideRow{"UhdAtScale2",
                  mainAt(287, 290),
                  {0, 0, 1920, 1080},
                  kMonitor,
                  kMonitorLeast,
                  Side::Right,
                  {1006, 180, 914, 900}},
        BesideRow{"MovedToTheRightEdge",
                  mainAt(880, 100),
                  {0, 0, 1600, 1200},
                  kMonitor,
                  kMonitorLeast,
                  Side::Left,
                  {0, 100, 872, 900}},
        BesideRow{"LaptopMovedRight",
                  mainAt(650, 7),
                  {0, 0, 1366, 768},
                  kMonitor,
                  kMonitorLeast,
                  Side::Left,
                  {0, 0, 642, 768}},
        BesideRow{"MovedPartlyOffTheLeft",
                  mainAt(-300, 200),
                  {0, 0, 1600, 1200},
                  kMonitor,
                  kMonitorLeast,
                  Side::Right,
                  {419, 200, 1181, 900}},
        BesideRow{"MovedDown",
                  mainAt(287, 700),
                  {0, 0, 1600, 1200},
                  kMonitor,
                  kMonitorLeast,
                  Side::Right,
                  {1006, 300, 594, 900}},
        // The window manager's frame around the main window counts.
        BesideRow{"FramedMainWindow",
                  QRect(282, 265, 721, 796),
                  {0, 0, 1600, 1200},
                  kMonitor,
                  kMonitorLeast,
                  Side::Right,
                  {1011, 265, 589, 900}},
        BesideRow{"PanelAtTheTop",
                  mainAt(287, 30),
                  {0, 30, 1366, 738},
                  kMonitor,
                  kMonitorLeast,
                  Side::Over,
                  {86, 30, 1280, 738}},
        BesideRow{"SecondScreen",
                  mainAt(1700, 100),
                  {1600, 0, 1920, 1080},
                  kMonitor,
                  kMonitorLeast,
                  Side::Right,
                  {2419, 100, 1101, 900}},
        BesideRow{"BoardTestLarge",
                  mainAt(287, 290),
                  {0, 0, 1600, 1200},
                  kBoardTest,
                  kBoardTestLeast,
                  Side::Over,
                  {287, 290, 1280, 800}},
        BesideRow{"BoardTestUhdAtScale2",
                  mainAt(287, 290),
                  {0, 0, 1920, 1080},
                  kBoardTest,
                  kBoardTestLeast,
                  Side::Right,
                  {1006, 280, 914, 800}},
        BesideRow{"BoardTestXga",
                  mainAt(287, 7),
                  {0, 0, 1024, 768},
                  kBoardTest,
                  kBoardTestLeast,
                  Side::Over,
                  {0, 0, 1024, 768}},
        // A minimum larger than the screen: the screen's size, all the same.
        BesideRow{"LeastLargerThanTheScreen",
                  mainAt(287, 7),
                  {0, 0, 1024, 768},
                  kMonitor,
                  {1100, 800},
                  Side::Over,
                  {0, 0, 1024, 768}},
        // A Wayland compositor tells no client where the main window is: only the size counts.
        BesideRow{"MainWindowUnknown",
                  std::nullopt,
                  {0, 0, 1366, 768},
                  kMonitor,
                  kMonitorLeast,
                  Side::Over,
                  {0, 0, 1280, 768}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
