/*
 * Checks the main form as it stands before a run: caption, texts, control places, slider ranges,
 * timers, tab order, anchoring and the two painted bitmaps. One table, kPlaced, holds the
 * design-time rectangles and serves three tests: the plain comparison, the comparison under each
 * installed widget style, and the return to the design size after a resize. LayoutTest works on
 * the form of its fixture and looks controls up by object name. LayoutInStyle builds a form of its
 * own instead, because the style has to be set before the form exists.
 */
#include "image_box.h"
#include "qt_printers.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

namespace {

// The geometry is relative to the named parent, not to the form. LevelImage0 at 344, 32 in
// GroupBox1, which stands at 240, 216, therefore lies at 584, 248 on the form. Moving a group box
// changes one row here and leaves its children's rows as they are.
struct Placed {
    const char *name;
    const char *parent;
    QRect geometry;
};

// Every control with its parent and design-time geometry.
const Placed kPlaced[] = {
    {"Label1", "Form1", {16, 24, 447, 17}},
    {"tbRate", "Form1", {8, 43, 217, 41}},
    {"labRate", "Form1", {224, 51, 295, 16}},
    {"butStart", "Form1", {8, 86, 217, 25}},
    {"butEnd", "Form1", {8, 111, 217, 25}},
    {"ScanLabel", "Form1", {8, 168, 217, 17}},
    {"ResultPaint", "Form1", {8, 192, 217, 513}},
    {"Label11", "Form1", {240, 200, 447, 33}},
    {"GroupBox1", "Form1", {240, 216, 447, 73}},
    {"Label12", "Form1", {240, 296, 447, 33}},
    {"GroupBox2", "Form1", {240, 312, 447, 97}},
    {"lbStatus", "Form1", {240, 432, 447, 273}},
    {"Setup31kButton", "Form1", {536, 48, 145, 25}},
    {"Setup25kButton", "Form1", {536, 80, 145, 25}},
    {"SetupTestButton", "Form1", {536, 112, 145, 25}},
    {"DIORadioIgnore", "GroupBox1", {8, 16, 105, 17}},
    {"DIORadioInput", "GroupBox1", {8, 32, 105, 17}},
    {"DIORadioOutput", "GroupBox1", {8, 48, 105, 17}},
    {"Label3", "GroupBox1", {344, 16, 25, 16}},
    {"Label4", "GroupBox1", {312, 16, 25, 16}},
    {"Label5", "GroupBox1", {280, 16, 25, 16}},
    {"Label6", "GroupBox1", {248, 16, 25, 16}},
    {"Label7", "GroupBox1", {216, 16, 25, 16}},
    {"Label8", "GroupBox1", {184, 16, 25, 16}},
    {"Label9", "GroupBox1", {152, 16, 25, 16}},
    {"Label10", "GroupBox1", {118, 16, 25, 16}},
    {"LevelImage0", "GroupBox1", {344, 32, 24, 24}},
    {"LevelImage1", "GroupBox1", {312, 32, 24, 24}},
    {"LevelImage2", "GroupBox1", {280, 32, 24, 24}},
    {"LevelImage3", "GroupBox1", {248, 32, 24, 24}},
    {"LevelImage4", "GroupBox1", {216, 32, 24, 24}},
    {"LevelImage5", "GroupBox1", {184, 32, 24, 24}},
    {"LevelImage6", "GroupBox1", {152, 32, 24, 24}},
    {"LevelImage7", "GroupBox1", {118, 32, 24, 24}},
    {"DACLabel0", "GroupBox2", {8, 16, 81, 41}},
    {"DACLabel1", "GroupBox2", {8, 48, 81, 41}},
    {"DACTrack0", "GroupBox2", {88, 8, 351, 41}},
    {"DACTrack1", "GroupBox2", {88, 48, 351, 41}},
};

class LayoutTest : public WindowFixture {
protected:
    // The failure is recorded without ending the test, and null comes back to the caller. The loop
    // over kPlaced uses this to skip a missing control and still report the rest of the table.
    template <typename W> W *find(const char *name)
    {
        // The search is recursive, so controls inside the group boxes are found from the form too.
        // It also asks for the type: a control of the right name but another class than W counts
        // as missing.
        W *w = form.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(LayoutTest, WindowHasItsCaptionPlaceSizeAndFont)
{
    EXPECT_EQ(form.objectName(), "Form1");
    EXPECT_EQ(form.windowTitle(), "ADC Bulk Continuous \"Ring\" E-Test");
    // geometry() leaves out the window manager's frame, so this is the client area: 711 x 761 is
    // the size the anchoring test starts from and returns to.
    EXPECT_EQ(form.geometry(), QRect(287, 290, 711, 761));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.font().family(), "MS Sans Serif");
}

TEST_F(LayoutTest, EveryControlHasItsParentAndGeometry)
{
    for (const Placed &p : kPlaced) {
        QWidget *w = find<QWidget>(p.name);
        if (!w)
            continue;
        // The lookup goes through the whole tree, so the parent needs its own check: a radio
        // button put on the form instead of in its group box would still be found by name.
        EXPECT_EQ(w->parentWidget()->objectName(), p.parent) << p.name;
        EXPECT_EQ(w->geometry(), p.geometry) << p.name;
        // A child without a font of its own takes the form's, so this fails when a control sets a
        // different family, size or weight.
        EXPECT_EQ(w->font(), form.font()) << p.name;
    }
}

// The user may choose any installed widget style; every control keeps its place in each.
class LayoutInStyle : public ::testing::TestWithParam<QString> {
protected:
    // The style belongs to the whole application, so it is set before the test body creates its
    // form and put back to Fusion afterwards; otherwise the tests that run later in the same
    // process would inherit the last style tried.
    void SetUp() override { QApplication::setStyle(GetParam()); }
    void TearDown() override { QApplication::setStyle(QStringLiteral("Fusion")); }
};

TEST_P(LayoutInStyle, EveryControlKeepsItsPlaceAndSize)
{
    // setStyle keeps the current style when it cannot create the one asked for, and the test would
    // then pass without having tried it. Both names are lowered because a style's name and its
    // factory key may differ in case.
    ASSERT_EQ(QApplication::style()->name().toLower(), GetParam().toLower());
    FakeDevice device;
    TForm1 form{device};
    form.show();
    // Widgets are polished by the style when they are first shown, and a style may alter size
    // hints at that point. The rectangles are compared only after that, when a disturbed layout
    // would be visible.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(711, 761));
    for (const Placed &p : kPlaced) {
        QWidget *w = form.findChild<QWidget *>(QString::fromLatin1(p.name));
        // The pointer is used on the next line, so a missing control ends the test for this style.
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->geometry(), p.geometry) << p.name;
    }
}

// The rows come from the style plugins installed where the test runs, so the number of tests
// differs between platforms.
INSTANTIATE_TEST_SUITE_P(Styles, LayoutInStyle, ::testing::ValuesIn(QStyleFactory::keys()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             // The key becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores and wants each name once.
                             return info.param.toStdString();
                         });

TEST_F(LayoutTest, TextsAndStartStates)
{
    // Before a run only butEnd is disabled, since there is nothing to end yet.
    const struct {
        const char *name;
        const char *text;
        bool enabled;
    } buttons[] = {
        {"butStart", "Start Continuous Process Timed", true},
        {"butEnd", "End Continuous Acquisition", false},
        {"Setup31kButton", "Do 30722 Hz Setup", true},
        {"Setup25kButton", "Do 25k Hz Setup", true},
        {"SetupTestButton", "Do Test Setup", true},
    };
    for (const auto &b : buttons) {
        auto *button = find<QPushButton>(b.name);
        EXPECT_EQ(button->text(), b.text);
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.name;
    }
    const struct {
        const char *name;
        const char *text;
        bool wrap;
    } labels[] = {
        {"Label1", "Use slider to set rate of ADC Clock (this program uses timer-scan-start).",
         true},
        {"labRate", "30722.0 Hz ADC Starts", false},
        {"ScanLabel", "", false},
        {"Label11", "Click output bits to change them. Inputs update on a 10Hz timer.", true},
        {"Label12", "Use these sliders to control the DACs.", true},
        {"DACLabel0", "DAC 0", true},
        {"DACLabel1", "DAC 1", true},
        {"Label3", "0", false},
        {"Label10", "7", false},
    };
    for (const auto &l : labels) {
        auto *label = find<QLabel>(l.name);
        EXPECT_EQ(label->text(), l.text) << l.name;
        EXPECT_EQ(label->wordWrap(), l.wrap) << l.name;
    }
    // Masking with one flag checks a single axis: Label5 may have any vertical alignment and
    // DACLabel0 any horizontal one.
    EXPECT_EQ(find<QLabel>("Label5")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(find<QLabel>("DACLabel0")->alignment() & Qt::AlignVCenter, Qt::AlignVCenter);
    EXPECT_EQ(find<QGroupBox>("GroupBox1")->title(), " DIO Port A ");
    EXPECT_EQ(find<QGroupBox>("GroupBox2")->title(), " DACs ");
    EXPECT_TRUE(find<QRadioButton>("DIORadioIgnore")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("DIORadioInput")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("DIORadioOutput")->isChecked());
    EXPECT_EQ(find<QRadioButton>("DIORadioInput")->text(), "Input");
    EXPECT_EQ(find<QRadioButton>("DIORadioOutput")->text(), "Output");
    EXPECT_EQ(find<QRadioButton>("DIORadioIgnore")->text(), "Leave Alone");
    EXPECT_EQ(form.lbStatus->count(), 0);
    // Index, Tag and bit number have to agree, as the images stand in reverse order on the form:
    // bit 0 is rightmost at x 344 and bit 7 leftmost at x 118.
    for (int bit = 0; bit < 8; ++bit) {
        ImageBox *image = form.LevelImage[bit];
        EXPECT_EQ(image->Tag, bit);
        EXPECT_TRUE(image->pixmap().isNull()) << "bit " << bit << " starts blank";
        // Both arrays must point to the same widgets; a copy or a swapped pair would show one
        // bit's level in another bit's image.
        EXPECT_EQ(form.S.BitImages[bit], image);
    }
}

TEST_F(LayoutTest, SlidersAndTimers)
{
    // The rate slider starts at its maximum, which matches the 30722.0 Hz in labRate's starting
    // text. The DAC sliders cover 65536 values and start at 32768, the middle; a page of 4096
    // crosses the range in 16 steps.
    const struct {
        const char *name;
        int min, max, value, page, tick;
        QSlider::TickPosition ticks;
    } sliders[] = {
        {"tbRate", 1, 30722, 30722, 50, 1000, QSlider::TicksBelow},
        {"DACTrack0", 0, 65535, 32768, 4096, 4096, QSlider::TicksBothSides},
        {"DACTrack1", 0, 65535, 32768, 4096, 4096, QSlider::TicksBothSides},
    };
    for (const auto &s : sliders) {
        auto *slider = find<QSlider>(s.name);
        EXPECT_EQ(slider->orientation(), Qt::Horizontal) << s.name;
        EXPECT_EQ(slider->minimum(), s.min) << s.name;
        EXPECT_EQ(slider->maximum(), s.max) << s.name;
        EXPECT_EQ(slider->value(), s.value) << s.name;
        EXPECT_EQ(slider->pageStep(), s.page) << s.name;
        EXPECT_EQ(slider->tickInterval(), s.tick) << s.name;
        EXPECT_EQ(slider->tickPosition(), s.ticks) << s.name;
    }
    // Both timers must be idle until something starts them. The 100 ms of DIOReadTime is the 10Hz
    // that Label11 promises the user.
    EXPECT_EQ(form.ADCTime->objectName(), "ADCTime");
    EXPECT_EQ(form.ADCTime->interval(), 1);
    EXPECT_FALSE(form.ADCTime->isActive());
    EXPECT_EQ(form.DIOReadTime->objectName(), "DIOReadTime");
    EXPECT_EQ(form.DIOReadTime->interval(), 100);
    EXPECT_FALSE(form.DIOReadTime->isActive());
}

TEST_F(LayoutTest, TabOrderFollowsTheLayoutTable)
{
    form.show();
    QStringList order;
    // The focus chain is a ring that also holds widgets the Tab key passes over, such as labels.
    // The walk goes once round from butStart and keeps the ones that accept Tab, so the expected
    // list has to begin with butStart.
    QWidget *w = form.butStart;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != form.butStart);
    const QStringList expected = {"butStart",       "butEnd",         "lbStatus",
                                  "tbRate",         "DIORadioIgnore", "DIORadioInput",
                                  "DIORadioOutput", "DACTrack0",      "DACTrack1",
                                  "Setup31kButton", "Setup25kButton", "SetupTestButton"};
    EXPECT_EQ(order, expected);
}

TEST_F(LayoutTest, ResizingStretchesTheAnchoredControlsOnly)
{
    form.show();
    form.resize(711 + 100, 761 + 40);
    // The window grew by 100 and 40. lbStatus takes both, 447 to 547 and 273 to 313; ResultPaint
    // takes only the height, 513 to 553. The DAC sliders widen from 351 to 451 because GroupBox2
    // around them widened by the same 100. The rows from butStart on must not move or stretch at
    // all.
    const struct {
        const char *name;
        QRect geometry;
    } after[] = {
        {"lbStatus", {240, 432, 547, 313}},
        {"ResultPaint", {8, 192, 217, 553}},
        {"Label1", {16, 24, 547, 17}},
        {"tbRate", {8, 43, 317, 41}},
        {"labRate", {224, 51, 395, 16}},
        {"Label11", {240, 200, 547, 33}},
        {"GroupBox1", {240, 216, 547, 73}},
        {"Label12", {240, 296, 547, 33}},
        {"GroupBox2", {240, 312, 547, 97}},
        {"DACTrack0", {88, 8, 451, 41}},
        {"DACTrack1", {88, 48, 451, 41}},
        {"butStart", {8, 86, 217, 25}},
        {"butEnd", {8, 111, 217, 25}},
        {"Setup31kButton", {536, 48, 145, 25}},
        {"SetupTestButton", {536, 112, 145, 25}},
        {"ScanLabel", {8, 168, 217, 17}},
        {"DACLabel0", {8, 16, 81, 41}},
        {"LevelImage0", {344, 32, 24, 24}},
    };
    for (const auto &a : after)
        EXPECT_EQ(find<QWidget>(a.name)->geometry(), a.geometry) << a.name;
    // Going back has to restore each rectangle exactly, which fails if resizing adds up rounding
    // errors or loses the design-time distances.
    form.resize(711, 761);
    for (const Placed &p : kPlaced)
        EXPECT_EQ(find<QWidget>(p.name)->geometry(), p.geometry)
            << p.name << " after shrinking back";
}

TEST_F(LayoutTest, BitmapsArePaintedPixelForPixel)
{
    // qRgb gives full opacity, so the comparison below also fails on a pixel that is transparent
    // but has the right colour.
    const QRgb light = qRgb(198, 198, 198), white = qRgb(255, 255, 255), face = qRgb(132, 132, 132),
               dark = qRgb(66, 66, 66), black = qRgb(0, 0, 0), red = qRgb(255, 0, 0);
    // A raised tile: a 20 x 20 face in rows and columns 2 to 21 inside a bevel two pixels wide,
    // light at the top and left, dark at the bottom and right. The diagonal corners are white at
    // 0, 0 and 1, 1 and black at 22, 22 and 23, 23; in the other two corners the edges meet in the
    // face colour.
    auto tile = [&](int r, int c) -> QRgb {
        if (r == 0)
            return c == 0 ? white : c <= 22 ? light : face;
        if (r == 1)
            return c == 1 ? white : c <= 21 ? light : c == 22 ? face : dark;
        if (r <= 21)
            return c <= 1 ? light : c <= 21 ? face : dark;
        if (r == 22)
            return c == 0 ? light : c == 1 ? face : c <= 21 ? dark : c == 22 ? black : dark;
        return c == 0 ? face : c <= 22 ? dark : black;
    };
    auto inRing = [](int r, int c) {
        // The ring is symmetric from top to bottom, so the lower rows reuse the upper cases: row
        // 14 reads as 9 and row 19 as 4. Rows 20 to 23 become 3 to 0 and fall to the default,
        // outside the ring.
        const int row = r >= 14 ? 23 - r : r;
        switch (row) {
        case 4:
            return c >= 9 && c <= 14;
        case 5:
            return c >= 7 && c <= 16;
        case 6:
            return c >= 6 && c <= 17;
        case 7:
            return c >= 5 && c <= 18;
        case 8:
            return (c >= 5 && c <= 9) || (c >= 14 && c <= 18);
        case 9:
            return (c >= 4 && c <= 8) || (c >= 15 && c <= 19);
        case 10:
        case 11:
        case 12:
        case 13:
            return (c >= 4 && c <= 7) || (c >= 16 && c <= 19);
        default:
            return false;
        }
    };
    // Two bars, each 4 pixels wide and 16 long, that cross in the middle 4 x 4 pixels.
    auto inPlus = [](int r, int c) {
        return (c >= 10 && c <= 13 && r >= 4 && r <= 19) ||
               (r >= 10 && r <= 13 && c >= 4 && c <= 19);
    };
    const QImage low = form.S.LowBitmap.toImage();
    const QImage high = form.S.HighBitmap.toImage();
    // The loops read 24 x 24 pixels, so a wrong size has to stop the test before pixel() is asked
    // for a place outside the image.
    ASSERT_EQ(low.size(), QSize(24, 24));
    ASSERT_EQ(high.size(), QSize(24, 24));
    // Counting gives one failure with a total instead of up to 1152 separate ones, 576 for each
    // bitmap.
    int mismatches = 0;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 24; ++c) {
            // pixel() takes x before y, so the column comes first here, while the shape functions
            // take the row first.
            mismatches += low.pixel(c, r) != (inRing(r, c) ? black : tile(r, c));
            mismatches += high.pixel(c, r) != (inPlus(r, c) ? red : tile(r, c));
        }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
