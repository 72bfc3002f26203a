// Port A and the DAC sliders in the real program on Weston's headless compositor, driven
// through the accessibility bus (the headless compositor has no pointer or keyboard) and checked
// from the compositor's screenshots and the stand-in's call trace.
#include "port_a_pictures.h"
#include "wayland_program_test.h"

#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using e2e::Millis;
using WaylandDioDacE2E = e2e::WaylandProgramTest;

using e2e::portAPicture;

// Port A's two pictures as the program's resources hold them.
QImage resourcePicture(const char *name)
{
    return QImage(QStringLiteral(RESOURCES_DIR "/%1.xpm").arg(QLatin1String(name)))
        .convertToFormat(QImage::Format_RGB32);
}

// One letter per bit picture on the window's area of a screenshot, bit 7 first as shown: 'H'
// and 'L' the 1 and 0 pictures pixel for pixel, '-' blank (all the background beside it), '?'
// anything else.
std::string pictures(const QImage &shot)
{
    static const QImage high = resourcePicture("level_high");
    static const QImage low = resourcePicture("level_low");
    std::string out;
    for (int bit = 7; bit >= 0; --bit) {
        const QImage shown = shot.copy(portAPicture(bit));
        QImage blank(shown.size(), shown.format());
        blank.fill(shot.pixel(portAPicture(bit).topLeft() - QPoint(3, 0)));
        out += shown == high ? 'H' : shown == low ? 'L' : shown == blank ? '-' : '?';
    }
    return out;
}

TEST_F(WaylandDioDacE2E, PortAPicturesFollowThePortAndSlidersSetTheDacs)
{
    ASSERT_FALSE(resourcePicture("level_high").isNull());
    auto waitForPictures = [&](const std::string &expected, const char *name) {
        std::string shown;
        QImage image;
        e2e::waitUntil(
            [&] {
                image = shot();
                shown = pictures(image);
                return shown == expected;
            },
            e2e::kWaylandWait);
        e2e::save(image, name);
        return shown;
    };
    EXPECT_EQ(waitForPictures("--------", "wayland_dio_start.png"), "--------");

    ASSERT_TRUE(a11y->doAction(program->pid(), "radio button", "Output"));
    const auto configured = waitForTrace("DIO_ConfigureMasked ");
    ASSERT_TRUE(configured.has_value()) << "no output mode";
    EXPECT_EQ(*configured, "DIO_ConfigureMasked device=0xfffffffd outputMask=0x0f reserved0=null "
                           "data=0xffffffff reserved1=0 reserved2=0 reserved3=0 -> 0 mask=0x0f "
                           "latches=0xffffffff");
    EXPECT_EQ(waitForPictures("HHHHHHHH", "wayland_dio_output.png"), "HHHHHHHH");

    // The fixture counts up in binary on port A, one step every 500 ms; the pictures follow
    // it, each value one the library returned. A screenshot may take longer than a step.
    ASSERT_TRUE(a11y->doAction(program->pid(), "radio button", "Input"));
    std::vector<int> seen;
    e2e::waitUntil(
        [&] {
            const std::optional<int> value = e2e::decodePortA(pictures(shot()));
            if (value && (seen.empty() || seen.back() != *value))
                seen.push_back(*value);
            return seen.size() >= 3;
        },
        e2e::kWaylandWait);
    ASSERT_GE(seen.size(), 3u) << "the pictures did not follow the counter";
    e2e::expectFollowsTheCounter(
        seen, e2e::levelsRead(traced("DIO_ReadAll device=0xfffffffd -> 0 levels=0x")));

    // The DAC sliders, set as an assistive tool sets them.
    const struct {
        int slider; // in the window's order: the rate slider, then DAC 0 and DAC 1
        double value;
        const char *trace;
        const char *label;
    } steps[] = {
        {1, 40000, "channel=0 counts=40000 -> 0 dac0=40000 dac1=0", "DAC 0: 61% [9C40]"},
        {2, 255, "channel=1 counts=255 -> 0 dac0=40000 dac1=255", "DAC 1: 0% [00FF]"},
    };
    std::size_t count = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.label);
        ASSERT_TRUE(a11y->setValue(program->pid(), "slider", step.slider, step.value));
        ++count;
        e2e::waitUntil([&] { return traced("DACDirect ").size() >= count; }, e2e::kWaylandWait);
        const auto writes = traced("DACDirect ");
        ASSERT_EQ(writes.size(), count) << "one write per change";
        EXPECT_EQ(writes.back(), std::string("DACDirect device=0xfffffffd ") + step.trace);
        std::string shown;
        e2e::waitUntil(
            [&] {
                shown = label(std::string(step.label).substr(0, 5));
                return shown == step.label;
            },
            e2e::kWaylandWait);
        EXPECT_EQ(shown, step.label);
    }
}

} // namespace
