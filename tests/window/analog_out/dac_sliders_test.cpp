/*
 * Drives the two DAC sliders of the window by handler call, key, mouse and wheel, and checks that
 * each user action leads to the expected DACDirect calls and label text. Input goes to a slider of
 * the fixture's form, the form calls the fake device, and writes() reads the recorded calls back.
 * The call list grows until a test clears it, so a test either clears before an action or compares
 * the whole history so far. The expected numbers build on a start position of 32768, a single step
 * of 1 and a page step of 4096.
 */
#include "dac_label.h"
#include "qt_printers.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <vector>

namespace {

// Holds pointers to members, not to widgets, so one static table serves the new form of each test
// through form.*ch.slider.
struct Channel {
    int number;
    QSlider *TForm1::*slider;
    QLabel *TForm1::*label;
};
const Channel kChannels[] = {{0, &TForm1::DACTrack0, &TForm1::DACLabel0},
                             {1, &TForm1::DACTrack1, &TForm1::DACLabel1}};

// Finds where the style draws the handle, so that a drag can start on it. The option is filled by
// hand because QSlider::initStyleOption is protected. State_Horizontal is set unconditionally, so
// the slider must be horizontal.
QRect handleRect(const QSlider *slider)
{
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.state |= QStyle::State_Horizontal;
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.singleStep = slider->singleStep();
    opt.pageStep = slider->pageStep();
    opt.tickPosition = slider->tickPosition();
    opt.tickInterval = slider->tickInterval();
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle,
                                           slider);
}

// Delivers the event straight to the widget before returning, so writes() can be checked on the
// next line and `pos` may lie outside the widget. `button` is the one that changed and `buttons`
// those held afterwards: a drag move has NoButton and LeftButton, a release LeftButton and
// NoButton.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class DacSlidersTest : public WindowFixture {
protected:
    // The counts of every DACDirect call on `channel` since the last clear; any other call
    // fails the test.
    std::vector<int> writes(int channel) const
    {
        std::vector<int> out;
        for (const FakeDevice::Call &call : device.calls) {
            // A mismatch is recorded without ending the loop. The channel is argument 1 and the
            // counts are argument 2.
            EXPECT_EQ(call.name, "DACDirect");
            EXPECT_EQ(call.args.at(0), device::TargetDevice);
            if (call.args.at(1) == static_cast<std::uint64_t>(channel))
                out.push_back(static_cast<int>(call.args.at(2)));
        }
        return out;
    }
};

TEST_F(DacSlidersTest, StartUpWritesNothingAndKeepsTheLabels)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Lets events already queued by showing the window run, so a late write or label change would
    // be caught below.
    QApplication::processEvents();
    EXPECT_EQ(form.DACLabel0->text(), "DAC 0");
    EXPECT_EQ(form.DACLabel1->text(), "DAC 1");
    EXPECT_EQ(form.DACTrack0->value(), 32768);
    EXPECT_EQ(form.DACTrack1->value(), 32768);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(DacSlidersTest, HandlerWritesThePositionAndSetsTheLabel)
{
    const struct {
        int counts;
        const char *text; // after "DAC n: "
    } cases[] = {{32768, "50% [8000]"}, {0, "0% [0000]"},      {65535, "100% [FFFF]"},
                 {8192, "12% [2000]"},  {24576, "38% [6000]"}, {255, "0% [00FF]"}};
    for (const Channel &ch : kChannels) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "channel " << ch.number << " at " << c.counts);
            (form.*ch.slider)->setValue(c.counts);
            // Drops whatever setValue caused, so the calls counted below come from the handler
            // alone.
            device.calls.clear();
            if (ch.number == 0)
                form.DACTrack0Change();
            else
                form.DACTrack1Change();
            EXPECT_EQ(writes(ch.number), std::vector<int>{c.counts});
            EXPECT_EQ(device.calls.size(), 1u) << "only its own channel";
            EXPECT_EQ((form.*ch.label)->text(),
                      QStringLiteral("DAC %1: ").arg(ch.number) + QLatin1String(c.text));
        }
    }
}

TEST_F(DacSlidersTest, EveryKeyWritesOnceEvenWhenThePositionStays)
{
    // The rows form one sequence, each starting where the previous one ended: End gives 65535, and
    // a later PageDown gives 65535 - 4096 = 61439. Right at 65535 and Left at 0 must still write,
    // although Qt emits no valueChanged when the value stays the same. Inserting or moving a row
    // changes the counts after it.
    const struct {
        Qt::Key key;
        int counts; // written by the key
    } keys[] = {
        {Qt::Key_Right, 32769}, {Qt::Key_Left, 32768},     {Qt::Key_End, 65535},
        {Qt::Key_Right, 65535}, {Qt::Key_Up, 65535},       {Qt::Key_PageUp, 65535},
        {Qt::Key_End, 65535},   {Qt::Key_PageDown, 61439}, {Qt::Key_Home, 0},
        {Qt::Key_Left, 0},      {Qt::Key_Down, 0},         {Qt::Key_PageDown, 0},
        {Qt::Key_Home, 0},      {Qt::Key_PageUp, 4096},    {Qt::Key_Up, 4097},
    };
    for (const Channel &ch : kChannels) {
        QSlider *slider = form.*ch.slider;
        for (const auto &k : keys) {
            SCOPED_TRACE(testing::Message() << "channel " << ch.number << " key " << k.key);
            device.calls.clear();
            QTest::keyClick(slider, k.key);
            EXPECT_EQ(writes(ch.number), std::vector<int>{k.counts});
            EXPECT_EQ(slider->value(), k.counts);
            EXPECT_EQ((form.*ch.label)->text(), analog_out::dacLabelText(ch.number, k.counts));
        }
    }
    EXPECT_EQ(form.lbStatus->count(), 0) << "DAC results are not logged";
}

TEST_F(DacSlidersTest, ClickOnThePageAreaWritesOncePerClick)
{
    QSlider *slider = form.DACTrack1;
    const int y = slider->height() / 2;
    // Each click pages towards the pointer: 32768 + 4096 = 36864, then 40960, then back to 36864
    // from the left edge.
    const struct {
        int x; // in the slider
        int counts;
    } clicks[] = {{slider->width() - 4, 36864}, {slider->width() - 4, 40960}, {4, 36864}};
    for (const auto &c : clicks) {
        device.calls.clear();
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, y));
        EXPECT_EQ(writes(1), std::vector<int>{c.counts}) << c.x;
        EXPECT_EQ(form.DACLabel1->text(), analog_out::dacLabelText(1, c.counts));
    }
    EXPECT_EQ(form.DACLabel0->text(), "DAC 0");
}

TEST_F(DacSlidersTest, HeldPageClickWritesEveryRepeatUntilTheHandleReachesThePointer)
{
    QSlider *slider = form.DACTrack0;
    const QPoint nearRightEnd(slider->width() - 2, slider->height() / 2);
    sendMouse(slider, QEvent::MouseButtonPress, nearRightEnd, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(writes(0), std::vector<int>{36864});
    // The repeats page on until the handle is under the pointer, where it stays.
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->value() > 65535 - 4096; }, 5000));
    const std::vector<int> w = writes(0);
    QTest::qWait(300);
    EXPECT_EQ(writes(0), w) << "no writes while the handle rests under the held pointer";
    sendMouse(slider, QEvent::MouseButtonRelease, nearRightEnd, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(writes(0), w);

    // Must stop the test on failure, since the checks below index w.size() - 2. The loop leaves
    // out the last step, which may be shorter than a page.
    ASSERT_GE(w.size(), 6u);
    for (std::size_t i = 1; i + 1 < w.size(); ++i)
        EXPECT_EQ(w[i], w[i - 1] + 4096) << i;
    EXPECT_GT(w.back(), w[w.size() - 2]) << "the last repeat puts the handle at the pointer";
    EXPECT_EQ(w.back(), slider->value());
    EXPECT_EQ(form.DACLabel0->text(), analog_out::dacLabelText(0, slider->value()));
}

TEST_F(DacSlidersTest, DragWritesEveryMoveEvenPastTheEnd)
{
    QSlider *slider = form.DACTrack0;
    const QPoint grip = handleRect(slider).center();
    sendMouse(slider, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // Had the press missed the handle, the slider would page instead of drag and the moves below
    // would mean nothing.
    ASSERT_TRUE(slider->isSliderDown());
    EXPECT_EQ(writes(0), std::vector<int>{}) << "pressing the handle moves nothing";

    // Offsets count from the grip, not from the previous point, so the second move lands 80 pixels
    // left of the start. The last three lie beyond the right end: the position stays at 65535, yet
    // each must add a write.
    const QPoint moves[] = {
        grip + QPoint(40, 0), grip + QPoint(-80, 0), QPoint(slider->width() + 50, grip.y()),
        QPoint(slider->width() + 90, grip.y()), QPoint(slider->width() + 90, grip.y() + 30)};
    std::vector<int> expected;
    for (QPoint to : moves) {
        sendMouse(slider, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        expected.push_back(slider->sliderPosition());
        EXPECT_EQ(writes(0), expected) << to.x() << "," << to.y();
        EXPECT_EQ(form.DACLabel0->text(), analog_out::dacLabelText(0, expected.back()));
    }
    EXPECT_GT(expected[0], 32768);
    EXPECT_LT(expected[1], 32768);
    EXPECT_EQ(std::vector<int>(expected.begin() + 2, expected.end()), std::vector<int>(3, 65535));

    sendMouse(slider, QEvent::MouseButtonRelease, moves[4], Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(writes(0), expected) << "the release adds nothing";
    sendMouse(slider, QEvent::MouseMove, grip, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(writes(0), expected) << "a hover is no drag";
    EXPECT_EQ(writes(1), std::vector<int>{});
}

TEST_F(DacSlidersTest, ClickThatSetsThePositionWritesOnce)
{
    // The button that jumps the handle to the pointer triggers two slider actions at once.
    QSlider *slider = form.DACTrack0;
    const auto buttons = Qt::MouseButtons::fromInt(
        slider->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons, nullptr, slider));
    if (!buttons.testFlag(Qt::MiddleButton))
        GTEST_SKIP() << "this style sets no position by the middle button";
    const QPoint at(slider->width() / 4, slider->height() / 2);
    sendMouse(slider, QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
    const int jumped = slider->sliderPosition();
    // Being more than one page below the start shows that the handle jumped to the pointer rather
    // than paging towards it.
    EXPECT_LT(jumped, 32768 - 4096);
    EXPECT_EQ(writes(0), std::vector<int>{jumped});
    sendMouse(slider, QEvent::MouseButtonRelease, at, Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(writes(0), std::vector<int>{jumped});
    EXPECT_EQ(form.DACLabel0->text(), analog_out::dacLabelText(0, jumped));
}

TEST_F(DacSlidersTest, WheelWritesOncePerNotch)
{
    QSlider *slider = form.DACTrack1;
    const QPoint at(slider->width() / 2, slider->height() / 2);
    for (int notch = 1; notch <= 2; ++notch) {
        // An angle delta of 120 is one notch of a standard wheel. How far a notch moves the slider
        // depends on the system's scroll-lines setting, so the test checks the number of writes
        // and that the value changed, not an exact position.
        QWheelEvent wheel(QPointF(at), QPointF(slider->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
        EXPECT_EQ(writes(1).size(), static_cast<std::size_t>(notch));
    }
    EXPECT_EQ(writes(1).back(), slider->value());
    EXPECT_NE(slider->value(), 32768);
    EXPECT_EQ(form.DACLabel1->text(), analog_out::dacLabelText(1, slider->value()));
}

} // namespace
