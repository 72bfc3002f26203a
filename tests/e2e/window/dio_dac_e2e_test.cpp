// Port A and the DAC sliders in the real program against the real stand-in library, driven by
// real mouse and key events and checked from the screen, the accessibility tree and the
// library's call trace.
#include "port_a_pictures.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <QDir>

#include <optional>
#include <utility>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr e2e::Millis kWait{15000};

// Window coordinates of the controls: group box origin plus the place inside it.
constexpr QPoint kGroupBox1 = e2e::kPortAGroupBox;
constexpr QPoint kGroupBox2{240, 312};
constexpr QPoint kRadioIgnore = kGroupBox1 + QPoint(8 + 40, 16 + 8);
constexpr QPoint kRadioInput = kGroupBox1 + QPoint(8 + 30, 32 + 8);
constexpr QPoint kRadioOutput = kGroupBox1 + QPoint(8 + 30, 48 + 8);
constexpr QPoint kDacTrack0Middle = kGroupBox2 + QPoint(88 + 351 / 2, 8 + 41 / 2);

using e2e::portAPicture;

// The two bit pictures as the product draws them: a bevelled 24 x 24 tile with a black ring
// (a 0 bit) or a red plus (a 1 bit).
QRgb tilePixel(int x, int y)
{
    const QRgb light = qRgb(198, 198, 198), white = qRgb(255, 255, 255), face = qRgb(132, 132, 132),
               dark = qRgb(66, 66, 66), black = qRgb(0, 0, 0);
    switch (y) {
    case 0:
        return x == 0 ? white : x <= 22 ? light : face;
    case 1:
        return x == 0 ? light : x == 1 ? white : x <= 21 ? light : x == 22 ? face : dark;
    case 22:
        return x == 0 ? light : x == 1 ? face : x == 22 ? black : dark;
    case 23:
        return x == 0 ? face : x == 23 ? black : dark;
    default:
        return x <= 1 ? light : x <= 21 ? face : dark;
    }
}

QImage tile()
{
    QImage image(24, 24, QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            image.setPixel(x, y, tilePixel(x, y));
    return image;
}

QImage ring()
{
    // Black column spans of rows 4 to 13; rows 14 to 19 mirror rows 9 down to 4.
    const std::vector<std::vector<std::pair<int, int>>> rows = {
        {{9, 14}},          {{7, 16}},          {{6, 17}},          {{5, 18}},
        {{5, 9}, {14, 18}}, {{4, 8}, {15, 19}}, {{4, 7}, {16, 19}}, {{4, 7}, {16, 19}},
        {{4, 7}, {16, 19}}, {{4, 7}, {16, 19}}};
    QImage image = tile();
    for (int y = 4; y <= 19; ++y)
        for (auto [from, to] : rows[y <= 13 ? y - 4 : 23 - y - 4])
            for (int x = from; x <= to; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

QImage plus()
{
    QImage image = tile();
    for (int a = 4; a <= 19; ++a)
        for (int b = 10; b <= 13; ++b) {
            image.setPixel(b, a, qRgb(255, 0, 0));
            image.setPixel(a, b, qRgb(255, 0, 0));
        }
    return image;
}

void save(const QImage &image, const char *name)
{
    if (const QString dir = qEnvironmentVariable("E2E_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QDir(dir).filePath(QString::fromLatin1(name)));
}

class DioDacE2E : public e2e::ProgramTest {
protected:
    // The window as shown on the screen, cut from a grab of the whole screen.
    QImage shot() { return x.grabScreen().copy(x.geometry(window)); }

    // One letter per bit picture on the screen, bit 7 first as shown: 'L' the 0 bitmap,
    // 'H' the 1 bitmap, pixel for pixel; '-' blank, all of it the painted background beside
    // it; '?' anything else.
    std::string pictures(const QImage &shot) const
    {
        std::string out;
        for (int bit = 7; bit >= 0; --bit) {
            const QImage shown = shot.copy(portAPicture(bit));
            const QRgb background = shot.pixel(portAPicture(bit).topLeft() - QPoint(3, 0));
            QImage blank(shown.size(), shown.format());
            blank.fill(background);
            out += shown == high                               ? 'H'
                   : shown == low                              ? 'L'
                   : shown == blank && qGray(background) > 128 ? '-'
                                                               : '?';
        }
        return out;
    }

    // Waits until the screen shows `expected`; returns what it showed last.
    std::string waitForPictures(const std::string &expected, const char *screenshot)
    {
        std::string shown;
        QImage image;
        e2e::waitUntil(
            [&] {
                image = shot();
                shown = pictures(image);
                return shown == expected;
            },
            kWait);
        save(image, screenshot);
        return shown;
    }

    // Trace lines starting with `prefix` received so far.
    std::vector<std::string> traced(const std::string &prefix)
    {
        std::vector<std::string> out;
        for (const std::string &line : program.trace())
            if (line.starts_with(prefix))
                out.push_back(line);
        return out;
    }

    std::optional<std::string> waitForTrace(const std::string &prefix)
    {
        return program.waitForTrace([&](const std::string &l) { return l.starts_with(prefix); },
                                    kWait);
    }

    std::string labelText(const std::string &prefix)
    {
        std::string found;
        e2e::waitUntil(
            [&] {
                for (const std::string &name :
                     e2e::namesWithRole(a11y.tree(program.pid()), "label"))
                    if (name.starts_with(prefix))
                        found = name;
                return !found.empty();
            },
            kWait);
        return found;
    }

    const QImage low = ring();
    const QImage high = plus();
};

TEST_F(DioDacE2E, PortAOutputsFollowClicksAndInputsShowTheCounter)
{
    EXPECT_EQ(waitForPictures("--------", "dio-start.png"), "--------") << "blank at start";
    EXPECT_TRUE(traced("DIO_").empty());

    x.click(window, kRadioOutput);
    const auto configured = waitForTrace("DIO_ConfigureMasked ");
    ASSERT_TRUE(configured.has_value()) << "the click selected no output mode";
    EXPECT_EQ(*configured, "DIO_ConfigureMasked device=0xfffffffd outputMask=0x0f reserved0=null "
                           "data=0xffffffff reserved1=0 reserved2=0 reserved3=0 -> 0 mask=0x0f "
                           "latches=0xffffffff");
    EXPECT_EQ(waitForPictures("HHHHHHHH", "dio-output.png"), "HHHHHHHH");

    x.click(window, portAPicture(3).center());
    const auto written = waitForTrace("DIO_WriteAll ");
    ASSERT_TRUE(written.has_value()) << "the click on bit 3 wrote nothing";
    EXPECT_EQ(*written, "DIO_WriteAll device=0xfffffffd data=0xfffffff7 -> 0 mask=0x0f "
                        "latches=0xfffffff7");
    EXPECT_EQ(waitForPictures("HHHHLHHH", "dio-bit3.png"), "HHHHLHHH");

    x.click(window, kRadioIgnore);
    EXPECT_EQ(waitForPictures("--------", "dio-ignore.png"), "--------");
    x.click(window, portAPicture(3).center()); // no output mode: nothing happens
    e2e::waitUntil([] { return false; }, e2e::Millis(300));
    EXPECT_EQ(traced("DIO_").size(), 2u) << "leave alone and its click call nothing";

    x.click(window, kRadioInput);
    const auto inputs = waitForTrace("DIO_ConfigureMasked device=0xfffffffd outputMask=0x00 ");
    ASSERT_TRUE(inputs.has_value()) << "the click selected no input mode";
    EXPECT_NE(inputs->find("reserved0=null data=null reserved1=0 reserved2=0 reserved3=0 -> 0 "
                           "mask=0x00"),
              std::string::npos)
        << *inputs;

    // The fixture counts in binary on port A, one step every 500 ms; on a busy machine a
    // screenshot may take longer than a step, so values may be skipped but never go back.
    std::vector<int> seen; // distinct values shown, in order
    QImage image;
    e2e::waitUntil(
        [&] {
            image = shot();
            const std::optional<int> value = e2e::decodePortA(pictures(image));
            if (value && (seen.empty() || seen.back() != *value))
                seen.push_back(*value);
            return seen.size() >= 4;
        },
        kWait);
    save(image, "dio-input.png");
    ASSERT_GE(seen.size(), 4u) << "the pictures did not follow the counter";
    // Every value shown was read from the library.
    const std::set<int> read =
        e2e::levelsRead(traced("DIO_ReadAll device=0xfffffffd -> 0 levels=0x"));
    e2e::expectFollowsTheCounter(seen, read);
    EXPECT_GE(read.size(), 4u);
}

TEST_F(DioDacE2E, DacSliderMovedWithTheKeyboard)
{
    EXPECT_EQ(labelText("DAC 0"), "DAC 0");
    EXPECT_EQ(labelText("DAC 1"), "DAC 1");

    // A click on the handle gives the slider the focus and moves nothing.
    x.click(window, kDacTrack0Middle);
    e2e::waitUntil([] { return false; }, e2e::Millis(300));
    EXPECT_TRUE(traced("DACDirect ").empty()) << "start-up and a click on the handle write nothing";

    const struct {
        const char *key;
        const char *trace;
        const char *label;
    } steps[] = {
        {"Right", "counts=32769 -> 0 dac0=32769 dac1=0", "DAC 0: 50% [8001]"},
        {"End", "counts=65535 -> 0 dac0=65535 dac1=0", "DAC 0: 100% [FFFF]"},
        {"Right", "counts=65535 -> 0 dac0=65535 dac1=0", "DAC 0: 100% [FFFF]"},
        {"Page_Down", "counts=61439 -> 0 dac0=61439 dac1=0", "DAC 0: 94% [EFFF]"},
    };
    std::size_t count = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.key);
        x.key(s.key);
        ++count;
        e2e::waitUntil([&] { return traced("DACDirect ").size() >= count; }, kWait);
        const auto writes = traced("DACDirect ");
        ASSERT_EQ(writes.size(), count) << "one write per key";
        EXPECT_EQ(writes.back(), std::string("DACDirect device=0xfffffffd channel=0 ") + s.trace);
        std::string label;
        e2e::waitUntil(
            [&] {
                label = labelText("DAC 0");
                return label == s.label;
            },
            kWait);
        EXPECT_EQ(label, s.label);
    }
    EXPECT_EQ(labelText("DAC 1"), "DAC 1");
    save(shot(), "dac-keys.png");
}

} // namespace

namespace {

TEST_F(DioDacE2E, SlidersSetByAnAssistiveTool)
{
    EXPECT_EQ(labelText("DAC 0"), "DAC 0"); // the program has registered
    const struct {
        int slider; // in the window's order: the rate slider, then DAC 0 and DAC 1
        double value;
        const char *trace;
        const char *label;
    } steps[] = {
        {1, 40000, "channel=0 counts=40000 -> 0 dac0=40000 dac1=0", "DAC 0: 61% [9C40]"},
        {2, 255, "channel=1 counts=255 -> 0 dac0=40000 dac1=255", "DAC 1: 0% [00FF]"},
        {1, 40000, "channel=0 counts=40000 -> 0 dac0=40000 dac1=255", "DAC 0: 61% [9C40]"},
    };
    std::size_t count = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.label);
        ASSERT_TRUE(a11y.setValue(program.pid(), "slider", s.slider, s.value));
        ++count;
        e2e::waitUntil([&] { return traced("DACDirect ").size() >= count; }, kWait);
        const auto writes = traced("DACDirect ");
        ASSERT_EQ(writes.size(), count) << "one write per change";
        EXPECT_EQ(writes.back(), std::string("DACDirect device=0xfffffffd ") + s.trace);
        std::string label;
        e2e::waitUntil(
            [&] {
                label = labelText(std::string(s.label).substr(0, 5));
                return label == s.label;
            },
            kWait);
        EXPECT_EQ(label, s.label);
    }

    ASSERT_TRUE(a11y.setValue(program.pid(), "slider", 0, 12345));
    EXPECT_EQ(labelText("12345"), "12345.0 Hz ADC Starts");
    EXPECT_EQ(program.trace().size(), count) << "the rate slider calls nothing";
}

} // namespace
