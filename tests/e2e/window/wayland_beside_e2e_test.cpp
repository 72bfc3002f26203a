// On Wayland the compositor places the Stream Monitor and the Board Test window; the program
// still keeps their size, frame included, within the screen.
#include "wayland_program_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens both extra windows at once on a Wayland screen of a given size and compares each frame, as
// the compositor reports it, with that screen. Positions are not checked, only width and height. A
// screenshot is saved at the end.
constexpr e2e::Millis kWait{20000};

struct ScreenRow {
    const char *name;
    QSize screen;
};

void PrintTo(const ScreenRow &r, std::ostream *os)
{
    *os << r.name;
}

class WaylandBesideWindows : public ::testing::TestWithParam<ScreenRow> {
protected:
    e2e::WaylandDesktop desktop{GetParam().screen};
};

TEST_P(WaylandBesideWindows, AreNoLargerThanTheScreen)
{
    // A machine where the compositor cannot run skips the test; a compositor that runs while the
    // desktop is otherwise not ready is a failure.
    if (!desktop.compositorRunning())
        GTEST_SKIP() << "Weston's headless compositor cannot start here: " << desktop.failure();
    ASSERT_TRUE(desktop.ok()) << desktop.failure();
    e2e::ProgramOptions options;
    options.arguments = {"--monitor", "--board-test-window"};
    options.captureStderr = true;
    e2e::Program program(desktop.environment(), options);
    const QSize screen = GetParam().screen;
    for (const std::string title : {"Stream Monitor", "Board Test"}) {
        const auto shown = desktop.waitForWindow(title, kWait);
        ASSERT_TRUE(shown.has_value()) << "no " << title << "\n" << program.stderrText();
        EXPECT_LE(shown->frame.width(), screen.width()) << title;
        EXPECT_LE(shown->frame.height(), screen.height()) << title;
    }
    e2e::save(desktop.screenshot(),
              (std::string("wayland_beside_") + GetParam().name + ".png").c_str());
}

// Both screens are 768 high, too low for a monitor window designed at 1280 by 900. Xga is also too
// narrow for it, while Laptop limits the height alone.
INSTANTIATE_TEST_SUITE_P(Rows, WaylandBesideWindows,
                         ::testing::Values(ScreenRow{"Xga", {1024, 768}},
                                           ScreenRow{"Laptop", {1366, 768}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
