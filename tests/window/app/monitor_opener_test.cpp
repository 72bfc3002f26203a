// Opening the monitor from the window: Ctrl+M and the result panel's context menu; it can be
// opened and closed at any time without touching the run.
#include "counting_library.h"
#include "fake_counter.h"
#include "fake_device.h"
#include "main_window.h"
#include "monitor_opener.h"
#include "paint_box.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

class MonitorOpenerTest : public ::testing::Test {
protected:
    FakeCounter counter;
    FakeDevice device;
    device::CountingLibrary counting{device};
    TForm1 form{counting, counter};
    MonitorOpener opener{form, &counting, QStringLiteral("libvortaq.so")};

    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
    }
};

TEST_F(MonitorOpenerTest, CtrlMOpensOneMonitorAndClosingItLeavesTheRunOn)
{
    form.butStartClick();
    ASSERT_TRUE(form.ADCTime->isActive());
    QTest::keyClick(&form, Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY(opener.monitor() && opener.monitor()->isVisible());
    EXPECT_EQ(opener.monitor()->windowTitle(), "Stream Monitor");
    monitor::StreamMonitor *first = opener.monitor();
    QTest::keyClick(&form, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(opener.monitor(), first) << "raised, not opened twice";

    // The window's polls go on meanwhile; anything else would be the monitor's.
    auto otherCalls = [this] {
        return std::count_if(device.calls.begin(), device.calls.end(),
                             [](const FakeDevice::Call &c) { return c.name != "ADC_ReadData"; });
    };
    const auto calls = otherCalls();
    first->close();
    QTRY_VERIFY(opener.monitor() == nullptr); // deleted on close
    EXPECT_TRUE(form.ADCTime->isActive());
    EXPECT_EQ(otherCalls(), calls) << "the monitor makes no device call";
    const std::uint64_t reads = form.run().health().reads;
    form.ADCTimeTimer(); // the run reads on without a listener left behind
    EXPECT_EQ(form.run().health().reads, reads + 1);
    form.butEndClick();
}

TEST_F(MonitorOpenerTest, TheResultPanelsContextMenuOpensIt)
{
    QString offered;
    // The menu runs its own loop; pick its entry from inside that loop.
    QTimer::singleShot(0, [&] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions())
            if (a->text() == "Stream Monitor...") {
                offered = a->text();
                menu->close();
                a->trigger();
            }
    });
    emit form.ResultPaint->customContextMenuRequested(QPoint(20, 20));
    QTRY_VERIFY(opener.monitor() && opener.monitor()->isVisible());
    EXPECT_EQ(offered, "Stream Monitor...");
}

TEST_F(MonitorOpenerTest, ClosingTheWindowClosesTheMonitor)
{
    monitor::StreamMonitor *m = opener.open();
    ASSERT_TRUE(m->isVisible());
    form.close();
    QTRY_VERIFY(opener.monitor() == nullptr);
}

} // namespace
