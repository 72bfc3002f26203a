/*
 * Checks what a screen reader gets from the result panel: role, name, state, text and the place of
 * each character. The tests set the form's lines, by running polls or directly, and read them back
 * through Qt's accessible interface for the panel widget. Character offsets count the newline
 * between two lines as one character.
 */
#include "paint_box.h"
#include "qt_printers.h"
#include "result_geometry.h"
#include "result_panel_accessible.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAccessible>

namespace {

class ResultPanelAccessibleTest : public WindowFixture {
protected:
    QAccessibleInterface *panel() const
    {
        return QAccessible::queryAccessibleInterface(form.ResultPaint);
    }
    QAccessibleTextInterface *text() const
    {
        QAccessibleInterface *p = panel();
        return p ? p->textInterface() : nullptr;
    }
    // Needs text() to be non-null.
    QString all() const { return text()->text(0, text()->characterCount()); }
};

TEST_F(ResultPanelAccessibleTest, ReadsAsReadOnlyTextNamedReadings)
{
    ASSERT_NE(panel(), nullptr);
    ASSERT_NE(text(), nullptr);
    EXPECT_EQ(panel()->role(), QAccessible::StaticText);
    EXPECT_EQ(panel()->text(QAccessible::Name), "Readings");
    EXPECT_TRUE(panel()->state().readOnly);
    EXPECT_TRUE(panel()->state().multiLine);
    EXPECT_EQ(text()->characterCount(), 0);
}

TEST_F(ResultPanelAccessibleTest, TheTextIsThePollsLinesOneARow)
{
    device.onRead = [](std::uint32_t *, double *volts) {
        // Index 16 + 3 is channel 3 of the second scan of 16 channels; 187.5 mV rounds to the 188
        // expected below.
        volts[16 + 3] = 0.1875;
        return 0u;
    };
    form.butStartClick();
    counter.ticks += 2'000'000; // 200 ms
    form.ADCTimeTimer();
    EXPECT_EQ(all(), form.S.ResultLines.join('\n'));
    EXPECT_TRUE(all().startsWith("Ch 0: 0 mV\nCh 1: 0 mV\nCh 2: 0 mV\nCh 3: 188 mV\n"));
    EXPECT_TRUE(all().endsWith("Ch 15: 0 mV\n\n1 polls @ 200.0 ms delay\nCaught Up"));

    // A read that returns 1460 counts as a timeout, and its lines replace those of the former
    // poll. The clock has not moved since, hence the delay of 0.0.
    device.onRead = [](std::uint32_t *, double *) { return 1460u; };
    form.ADCTimeTimer();
    EXPECT_EQ(all(), "Timeout: 1\n2 polls @ 0.0 ms delay");
    // "Timeout: 1" takes offsets 0 to 9 and the newline 10, so the second line starts at 11; the
    // end offset 18 is exclusive.
    EXPECT_EQ(text()->text(11, 18), "2 polls");
}

TEST_F(ResultPanelAccessibleTest, CharactersSitWhereThePanelDrawsThem)
{
    form.S.ResultLines = {"Timeout: 1", "2 polls @ 0.0 ms delay"};
    const QRect second = text()->characterRect(11); // the "2" of the second line
    const QPoint origin = form.ResultPaint->mapToGlobal(acquisition::textOrigin(1));
    EXPECT_EQ(second.topLeft(), origin);
    EXPECT_GT(second.width(), 0);
    EXPECT_EQ(text()->offsetAtPoint(second.center()), 11);
    EXPECT_EQ(text()->offsetAtPoint(text()->characterRect(3).center()), 3);
    // An offset past the end gives an empty rectangle, and a point below the last line gives -1.
    EXPECT_EQ(text()->characterRect(500), QRect());
    EXPECT_EQ(text()->offsetAtPoint(form.ResultPaint->mapToGlobal(QPoint(10, 400))), -1);
}

TEST(ResultPanelAccessible, APanelOutsideTheWindowReadsEmpty)
{
    acquisition::installResultPanelAccessibility();
    // This box has no form to take lines from, and must still offer a text interface, with no
    // characters in it.
    PaintBox box;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->textInterface(), nullptr);
    EXPECT_EQ(iface->textInterface()->characterCount(), 0);
}

} // namespace
