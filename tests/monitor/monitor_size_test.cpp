// The monitor fits a small screen: at its least size every control and the chart are in view,
// and the figures are reachable through their scroll area.
#include "acquisition_run.h"
#include "counting_library.h"
#include "fake_counter.h"
#include "fake_device.h"
#include "figures_panel.h"
#include "qt_printers.h"
#include "record_panel.h"
#include "stream_monitor.h"
#include "strip_chart.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Right of the main window at its designed place on a 1600-pixel-wide screen.
constexpr int kRoomBesideTheWindow = 1600 - (287 + 711 + 8);
// 1024 x 768 less a window manager's frame.
constexpr QSize kSmallScreen{1024 - 8, 768 - 40};

QRect inWindow(const QWidget &w)
{
    return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size());
}

class MonitorSizeTest : public ::testing::Test {
protected:
    FakeCounter counter;
    FakeDevice device;
    device::CountingLibrary counting{device};
    acquisition::AcquisitionRun run{counting, counter};
    monitor::StreamMonitor monitor{run, &counting, QStringLiteral("/usr/lib/libvortaq.so")};
};

TEST_F(MonitorSizeTest, ItsLeastSizeFitsBesideTheWindowAndOnASmallScreen)
{
    const QSize least = monitor.minimumSizeHint().expandedTo(monitor.minimumSize());
    EXPECT_LE(least.width(), kRoomBesideTheWindow);
    EXPECT_LE(least.width(), kSmallScreen.width());
    EXPECT_LE(least.height(), kSmallScreen.height());
}

TEST_F(MonitorSizeTest, AtItsLeastSizeTheChartAndControlsAreInViewAndTheFiguresScroll)
{
    monitor.resize(monitor.minimumSizeHint());
    monitor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&monitor));
    const QRect window = monitor.rect();
    const QWidget *controls[] = {monitor.chart(),
                                 monitor.windowChoice(),
                                 monitor.pauseButton(),
                                 monitor.rampChoice(),
                                 monitor.recordPanel()->recordButton(),
                                 monitor.recordPanel()->stopButton()};
    for (const QWidget *w : controls) {
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
        EXPECT_TRUE(window.contains(inWindow(*w)))
            << w->metaObject()->className() << " at " << ::testing::PrintToString(inWindow(*w));
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->metaObject()->className();
    }
    EXPECT_GE(monitor.chart()->width(), monitor.chart()->minimumWidth());

    const QScrollArea *scroll = nullptr;
    for (QWidget *w = monitor.figures(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea *>(w);
    ASSERT_NE(scroll, nullptr) << "the figures are in a scroll area";
    EXPECT_TRUE(window.contains(inWindow(*scroll->viewport())));
    EXPECT_GT(scroll->viewport()->width(), 0);
    // Narrower than the figures: the scroll bar reaches the rest.
    EXPECT_LT(scroll->viewport()->width(), scroll->widget()->width());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(),
              scroll->widget()->width() - scroll->viewport()->width());
}

} // namespace
