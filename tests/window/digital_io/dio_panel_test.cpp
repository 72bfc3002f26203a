/*
 * Exercises the digital port panel: three radio buttons choose whether the port is left alone,
 * read or driven, and eight pictures show the low eight bits of the 32-bit word form.S.DIOBits.
 * Input configures the port, reads it at once and goes on reading by timer; output drives all
 * ones, and a click on a picture then flips that bit and writes the whole word. The tests work by
 * simulated clicks and keys and compare two text forms: the device calls, and one letter per
 * picture. Marking the pictures before a step shows which ones it repainted.
 */
#include "image_box.h"
#include "qt_printers.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

const std::string kConfigureInputs = "DIO_ConfigureMasked fffffffd 0 0 0 0 0 0 0";
// Unlike the input form, this one passes data, with all 32 bits set, so the outputs start high in
// the same call that configures them.
const std::string kConfigureOutputs = "DIO_ConfigureMasked fffffffd f 0 1 ffffffff 0 0 0";
const std::string kRead = "DIO_ReadAll fffffffd";

// A call as "name hex-args" in the fake's argument order; DIO_ConfigureMasked gives
// device, mask, reserved0 passed, data passed, data, reserved 1 to 3.
std::string describe(const FakeDevice::Call &call)
{
    // Numbers are written in lower-case hexadecimal without a prefix, and the expected strings
    // have to be spelled the same way.
    std::string out = call.name;
    for (std::uint64_t arg : call.args)
        out += ' ' + QString::number(arg, 16).toStdString();
    return out;
}

// Takes the number of calls recorded before a step and returns those made since; an empty result
// means the step did not touch the device.
Calls callsSince(const FakeDevice &device, std::size_t first)
{
    Calls out;
    for (std::size_t i = first; i < device.calls.size(); ++i)
        out.push_back(describe(device.calls[i]));
    return out;
}

// A picture that no handler sets, to tell which pictures a step repainted.
QPixmap sentinel()
{
    QPixmap p(24, 24);
    p.fill(Qt::blue);
    return p;
}

void markAllPictures(TForm1 &form)
{
    for (ImageBox *image : form.LevelImage)
        image->setPixmap(sentinel());
}

// One letter per picture, bit 7 first as on screen: '-' blank, 'L' the 0 bitmap, 'H' the 1
// bitmap, 's' the sentinel (untouched since marked), '?' anything else.
std::string pictures(const TForm1 &form)
{
    // QPixmap has no comparison of its contents, so the pictures are compared as images.
    const QImage low = form.S.LowBitmap.toImage();
    const QImage high = form.S.HighBitmap.toImage();
    const QImage mark = sentinel().toImage();
    std::string out;
    // The string runs from bit 7 to bit 0, so bit b stands at position 7 - b: in "ssssLsss" the
    // changed picture is bit 3.
    for (int bit = 7; bit >= 0; --bit) {
        const QPixmap shown = form.LevelImage[bit]->pixmap();
        const QImage image = shown.toImage();
        // The null check goes first: an empty picture has no pixels to compare and must be
        // reported as blank, not as unknown.
        out += shown.isNull()  ? '-'
               : image == low  ? 'L'
               : image == high ? 'H'
               : image == mark ? 's'
                               : '?';
    }
    return out;
}

enum class Mode { Ignore, Input, Output };

QRadioButton *radio(const TForm1 &form, Mode mode)
{
    switch (mode) {
    case Mode::Input:
        return form.DIORadioInput;
    case Mode::Output:
        return form.DIORadioOutput;
    // Leaves the switch for the return below it, which gives the function a value on every path
    // while the switch still names each mode.
    case Mode::Ignore:
        break;
    }
    return form.DIORadioIgnore;
}

// Replaces the fake's read with one that reports portLevels and counts its calls. A test sets
// portLevels before the step that reads, and may install a read of its own later.
class DioPanelTest : public WindowFixture {
protected:
    std::uint32_t portLevels = 0; // what the fake's DIO_ReadAll reports
    int reads = 0;

    DioPanelTest()
    {
        device.onReadAll = [this](std::uint32_t *data) {
            ++reads;
            *data = portLevels;
            return device::kSuccess;
        };
    }

    // Clicks the real radio button instead of calling the handler, so the signal connection is
    // part of what is tested.
    void select(Mode mode) { QTest::mouseClick(radio(form, mode), Qt::LeftButton); }
};

TEST_F(DioPanelTest, StartsLeftAloneWithBlankPicturesAndNoDeviceCall)
{
    EXPECT_TRUE(form.DIORadioIgnore->isChecked());
    EXPECT_EQ(pictures(form), "--------");
    EXPECT_FALSE(form.DIOReadTime->isActive());
    EXPECT_EQ(form.DIOReadTime->interval(), 100);
    EXPECT_EQ(form.S.DIOBits, 0u);
    EXPECT_FALSE(form.S.DIOFirstRead);
    EXPECT_TRUE(device.calls.empty());
    for (int bit = 0; bit < 8; ++bit) {
        // The state's list and the form's list must point to the same eight controls, and each Tag
        // must equal its bit number, so that a picture and its bit stay matched.
        EXPECT_EQ(form.S.BitImages[bit], form.LevelImage[bit]);
        EXPECT_EQ(form.LevelImage[bit]->Tag, bit);
    }
}

TEST(DioPanel, EachModeChangeMakesItsDeviceCalls)
{
    const struct {
        const char *name;
        Mode from, to;
        // Leaving the port alone makes no call at all, so its rows expect an empty list here.
        Calls calls; // made by the change to `to`
        const char *pictures;
        bool timer;
        // The word is not cleared on leaving a mode: after input it still holds the last reading,
        // and after output the last value driven.
        std::uint32_t bits;
    } cases[] = {
        {"ignore to input",
         Mode::Ignore,
         Mode::Input,
         {kConfigureInputs, kRead},
         "HHLLHLLH",
         true,
         0x1234A5C9},
        {"ignore to output",
         Mode::Ignore,
         Mode::Output,
         {kConfigureOutputs},
         "HHHHHHHH",
         false,
         0xFFFFFFFF},
        {"input to output",
         Mode::Input,
         Mode::Output,
         {kConfigureOutputs},
         "HHHHHHHH",
         false,
         0xFFFFFFFF},
        {"output to input",
         Mode::Output,
         Mode::Input,
         {kConfigureInputs, kRead},
         "HHLLHLLH",
         true,
         0x1234A5C9},
        {"input to ignore", Mode::Input, Mode::Ignore, {}, "--------", false, 0x1234A5C9},
        {"output to ignore", Mode::Output, Mode::Ignore, {}, "--------", false, 0xFFFFFFFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets its own form and device, since the starting mode and the word left behind
        // are part of the case.
        FakeDevice device;
        TForm1 form{device};
        device.onReadAll = [](std::uint32_t *data) {
            *data = 0x1234A5C9; // bits 7 to 0: 1100 1001
            return device::kSuccess;
        };
        // A new form is already in the ignore mode, so only the other starting modes need a click;
        // the calls that click makes are excluded by the count taken next.
        if (c.from != Mode::Ignore)
            QTest::mouseClick(radio(form, c.from), Qt::LeftButton);
        const std::size_t before = device.calls.size();
        QTest::mouseClick(radio(form, c.to), Qt::LeftButton);
        EXPECT_TRUE(radio(form, c.to)->isChecked());
        EXPECT_EQ(callsSince(device, before), c.calls);
        EXPECT_EQ(pictures(form), c.pictures);
        EXPECT_EQ(form.DIOReadTime->isActive(), c.timer);
        EXPECT_EQ(form.S.DIOBits, c.bits);
    }
}

// The word is 0 at creation and the port also reads 0, so a comparison with the old word would
// find nothing to paint. The first read after choosing input therefore paints all eight pictures,
// and DIOFirstRead is false again afterwards.
TEST_F(DioPanelTest, FirstReadRepaintsEveryPictureEvenWhenNoBitChanged)
{
    markAllPictures(form);
    portLevels = 0; // what the word already holds
    select(Mode::Input);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(pictures(form), "LLLLLLLL");
    EXPECT_FALSE(form.S.DIOFirstRead);
}

TEST_F(DioPanelTest, LaterReadsRepaintOnlyTheChangedBits)
{
    portLevels = 0x000000F0;
    select(Mode::Input);
    ASSERT_EQ(pictures(form), "HHHHLLLL");

    // Each row starts from the word the row before it left. From 0xF0 to 0xE1 the difference is
    // 0x11, so bits 4 and 0 are repainted; from 0xE1 to 0 it is bits 7, 6, 5 and 0.
    const struct {
        std::uint32_t levels;
        const char *pictures; // after one tick, every picture marked before it
    } ticks[] = {
        {0x000000F0, "ssssssss"}, // nothing changed
        {0x000000E1, "sssLsssH"}, // bits 4 and 0
        {0xFFFF00E1, "ssssssss"}, // only bits 8 to 31: never shown
        {0x00000000, "LLLssssL"}, {0x000000FF, "HHHHHHHH"},
    };
    for (const auto &t : ticks) {
        SCOPED_TRACE(testing::Message() << std::hex << t.levels);
        markAllPictures(form);
        portLevels = t.levels;
        // Calls the handler directly, so the number of reads does not depend on real time.
        form.DIOReadTimeTimer();
        EXPECT_EQ(form.S.DIOBits, t.levels);
        EXPECT_EQ(pictures(form), t.pictures);
    }
    // One read comes from choosing input and five from the ticks; unchanged levels are still read
    // each time.
    EXPECT_EQ(callsSince(device, 0),
              Calls({kConfigureInputs, kRead, kRead, kRead, kRead, kRead, kRead}));
}

TEST_F(DioPanelTest, InputModeReadsOnTheTimer)
{
    select(Mode::Input);
    ASSERT_EQ(reads, 1);
    // Reports a number that rises with each read, so the word and the low pictures keep changing
    // from tick to tick.
    device.onReadAll = [this](std::uint32_t *data) {
        *data = static_cast<std::uint32_t>(++reads);
        return device::kSuccess;
    };
    // Waiting runs the event loop, which the timer needs to fire. Three more reads at 100 ms take
    // about 0.3 s; the five seconds leave room for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([this] { return reads >= 4; }, 5000));
    const std::uint32_t shown = form.S.DIOBits;
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(form.LevelImage[bit]->pixmap().toImage(),
                  ((shown >> bit) & 1u ? form.S.HighBitmap : form.S.LowBitmap).toImage())
            << bit;

    select(Mode::Output);
    // Counted after the switch to output. The 300 ms that follow cover three timer periods, so a
    // timer left running would add reads.
    const int readsWhenStopped = reads;
    QTest::qWait(300);
    EXPECT_EQ(reads, readsWhenStopped);
}

TEST_F(DioPanelTest, FailedReadLeavesWhatTheLibraryLeftAndPicturesFollow)
{
    portLevels = 0x000000F0;
    select(Mode::Input);

    // The library writes nothing: the word keeps its old value, no picture changes.
    device.onReadAll = [](std::uint32_t *) { return 21u; };
    // The pictures are marked once for both failing reads. The second turns 0xF0 into 0x0F, which
    // changes all eight bits, so no mark survives it.
    markAllPictures(form);
    form.DIOReadTimeTimer();
    EXPECT_EQ(form.S.DIOBits, 0x000000F0u);
    EXPECT_EQ(pictures(form), "ssssssss");

    // The library writes something and fails all the same: the pictures follow the word.
    device.onReadAll = [](std::uint32_t *data) {
        *data = 0x0000000F;
        return 1167u;
    };
    form.DIOReadTimeTimer();
    EXPECT_EQ(form.S.DIOBits, 0x0000000Fu);
    EXPECT_EQ(pictures(form), "LLLLHHHH");

    // A first read that writes nothing still paints all eight from the word it kept.
    device.onReadAll = [](std::uint32_t *) { return 21u; };
    // Going through output sets the word to all ones, and going back to input makes the next read
    // a first read again. That read fails without writing, so eight high pictures come from the
    // word alone.
    select(Mode::Output);
    select(Mode::Input);
    EXPECT_EQ(form.S.DIOBits, 0xFFFFFFFFu);
    EXPECT_EQ(pictures(form), "HHHHHHHH");
    EXPECT_EQ(form.lbStatus->count(), 0) << "digital results are not logged";
}

TEST(DioPanel, ClickOnBitThreeInEachMode)
{
    const struct {
        Mode mode;
        Calls calls; // made by the click
        const char *pictures;
        std::uint32_t bits;
    } cases[] = {
        {Mode::Output, {"DIO_WriteAll fffffffd fffffff7"}, "ssssLsss", 0xFFFFFFF7},
        {Mode::Input, {}, "ssssssss", 0x0000005A},
        {Mode::Ignore, {}, "ssssssss", 0},
    };
    for (const auto &c : cases) {
        // All three mouse buttons must have the same effect.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " button " << button);
            FakeDevice device;
            TForm1 form{device};
            device.onReadAll = [](std::uint32_t *data) {
                *data = 0x0000005A;
                return device::kSuccess;
            };
            if (c.mode != Mode::Ignore)
                QTest::mouseClick(radio(form, c.mode), Qt::LeftButton);
            // Marked after the mode is chosen, because choosing input or output paints every
            // picture itself.
            markAllPictures(form);
            const std::size_t before = device.calls.size();
            QTest::mouseClick(form.LevelImage[3], button);
            EXPECT_EQ(callsSince(device, before), c.calls);
            EXPECT_EQ(pictures(form), c.pictures);
            EXPECT_EQ(form.S.DIOBits, c.bits);
        }
    }
}

TEST_F(DioPanelTest, ClicksToggleTheirOwnBitEachTime)
{
    select(Mode::Output);
    // The rows build on each other: 0xFFFFFFF6 with bit 7 flipped is 0xFFFFFF76, and a second
    // click on bit 3 brings it back as 0xFFFFFF7E. The full word is written each time, so the bits
    // clicked earlier must be kept.
    const struct {
        int bit;
        std::uint32_t written;
        const char *pictures;
    } clicks[] = {
        {3, 0xFFFFFFF7, "HHHHLHHH"}, {0, 0xFFFFFFF6, "HHHHLHHL"}, {7, 0xFFFFFF76, "LHHHLHHL"},
        {3, 0xFFFFFF7E, "LHHHHHHL"}, {7, 0xFFFFFFFE, "HHHHHHHL"},
    };
    for (const auto &c : clicks) {
        const std::size_t before = device.calls.size();
        QTest::mouseClick(form.LevelImage[c.bit], Qt::LeftButton);
        EXPECT_EQ(callsSince(device, before),
                  Calls{"DIO_WriteAll fffffffd " + QString::number(c.written, 16).toStdString()});
        EXPECT_EQ(pictures(form), c.pictures);
    }
}

TEST_F(DioPanelTest, OutputToLeaveAloneAndBackDrivesAllOnesAgain)
{
    select(Mode::Output);
    QTest::mouseClick(form.LevelImage[3], Qt::LeftButton);
    ASSERT_EQ(form.S.DIOBits, 0xFFFFFFF7u);

    std::size_t before = device.calls.size();
    select(Mode::Ignore);
    EXPECT_EQ(callsSince(device, before), Calls{});
    EXPECT_EQ(pictures(form), "--------");
    EXPECT_EQ(form.S.DIOBits, 0xFFFFFFF7u) << "the outputs stay driven";

    before = device.calls.size();
    // Choosing output again does not restore the low bit 3 from before; the word and the port
    // return to all ones.
    select(Mode::Output);
    EXPECT_EQ(callsSince(device, before), Calls{kConfigureOutputs});
    EXPECT_EQ(pictures(form), "HHHHHHHH");
}

// A click or the space bar on a button already checked must not configure the port again. In
// output mode that would set all bits high and lose what the user had clicked.
TEST_F(DioPanelTest, SelectingTheSelectedButtonDoesNothing)
{
    for (Mode mode : {Mode::Ignore, Mode::Input, Mode::Output}) {
        SCOPED_TRACE(int(mode));
        // The first row finds the ignore button already checked; clicking only when needed keeps
        // the preparation apart from the repeated selection under test.
        if (!radio(form, mode)->isChecked())
            select(mode);
        markAllPictures(form);
        const std::size_t before = device.calls.size();
        select(mode);
        QTest::keyClick(radio(form, mode), Qt::Key_Space);
        EXPECT_TRUE(radio(form, mode)->isChecked());
        EXPECT_EQ(callsSince(device, before), Calls{});
        EXPECT_EQ(pictures(form), "ssssssss");
    }
}

TEST_F(DioPanelTest, KeyboardSelectionRunsTheHandler)
{
    form.show();
    // Keyboard focus needs a window that is really on screen; before that
    // QApplication::focusWidget() may be null.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.DIORadioIgnore->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(form.DIORadioInput->isChecked());
    EXPECT_EQ(callsSince(device, 0), Calls({kConfigureInputs, kRead}));

    // The focus is looked up again because the arrow key moved it, together with the selection, to
    // the next button in the group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(form.DIORadioOutput->isChecked());
    // The first two calls belong to the input step, so the comparison begins at index 2.
    EXPECT_EQ(callsSince(device, 2), Calls{kConfigureOutputs});
    EXPECT_EQ(pictures(form), "HHHHHHHH");

    form.DIORadioIgnore->setFocus();
    QTest::keyClick(form.DIORadioIgnore, Qt::Key_Space);
    EXPECT_TRUE(form.DIORadioIgnore->isChecked());
    EXPECT_EQ(pictures(form), "--------");
    // Three calls in all: going back to the ignore button by keyboard added none.
    EXPECT_EQ(device.calls.size(), 3u);
}

TEST_F(DioPanelTest, PicturesShowTheTwoBitmapsPixelForPixel)
{
    ASSERT_EQ(form.S.LowBitmap.size(), QSize(24, 24));
    ASSERT_EQ(form.S.HighBitmap.size(), QSize(24, 24));
    ASSERT_NE(form.S.LowBitmap.toImage(), form.S.HighBitmap.toImage());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    select(Mode::Output);
    // The two clicks turn bits 3 and 6 low, so both bitmaps appear on screen together.
    QTest::mouseClick(form.LevelImage[3], Qt::LeftButton);
    QTest::mouseClick(form.LevelImage[6], Qt::LeftButton);
    // The images are brought to one pixel format, so that only the colours count in the comparison
    // and not how they are stored.
    const QImage low = form.S.LowBitmap.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage high = form.S.HighBitmap.toImage().convertToFormat(QImage::Format_RGB32);
    for (int bit = 0; bit < 8; ++bit) {
        // What the picture control draws on screen, not just the pixmap it holds.
        const QImage drawn =
            form.LevelImage[bit]->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(drawn, (bit == 3 || bit == 6) ? low : high) << bit;
    }
    // Spot checks that the two bitmaps are the ring and the plus.
    EXPECT_EQ(high.pixelColor(12, 12), QColor(255, 0, 0));
    // The same grey appears near the corner of the plus and in the middle of the ring, so a single
    // sample point could not tell the two bitmaps apart.
    EXPECT_EQ(high.pixelColor(4, 4), QColor(132, 132, 132));
    EXPECT_EQ(low.pixelColor(12, 12), QColor(132, 132, 132));
    EXPECT_EQ(low.pixelColor(4, 12), QColor(0, 0, 0));
}

TEST_F(DioPanelTest, PortWorksWhileARunIsOn)
{
    form.butStartClick();
    ASSERT_TRUE(form.ADCTime->isActive());
    // A poll falling between the steps would add its own device calls and spoil the exact lists
    // below.
    form.ADCTime->stop(); // the poll is not under test here
    std::size_t before = device.calls.size();
    select(Mode::Output);
    QTest::mouseClick(form.LevelImage[3], Qt::LeftButton);
    EXPECT_EQ(callsSince(device, before),
              Calls({kConfigureOutputs, "DIO_WriteAll fffffffd fffffff7"}));
    before = device.calls.size();
    select(Mode::Input);
    // The same calls as without a run: the ring being active neither blocks the port nor adds a
    // call.
    EXPECT_EQ(callsSince(device, before), Calls({kConfigureInputs, kRead}));
}

} // namespace
