// The window native on Wayland: the real program with the real stand-in library on Weston's
// headless compositor, driven and read through the accessibility bus alone (X input reaches no
// Wayland compositor), and looked at through the compositor's scene graph and screenshots.
#include "wayland_desktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <optional>
#include <set>

namespace {

using e2e::Millis;

constexpr Millis kWait{20000};
const std::string kCaption = "ADC Bulk Continuous \"Ring\" E-Test";
constexpr QSize kFormSize{711, 761};
constexpr QSize kMonitorSize{1280, 900};
constexpr QRect kResultPaint{8, 192, 217, 513};
// Port A's pictures in the window: group box origin, then each bit's place in it.
constexpr QPoint kGroupBox1{240, 216};
constexpr int kBitLeft[8] = {344, 312, 280, 248, 216, 184, 152, 118};

QRect picture(int bit)
{
    return {kGroupBox1 + QPoint(kBitLeft[bit], 32), QSize(24, 24)};
}

// Channel 2 of the stand-in rises one converter step per scan and wraps: the millivolts of
// scan `scan`, halves to even.
long long sawtoothMillivolts(long long scan)
{
    const double volts = -10.0 + double(scan % 65536) * (20.0 / 65536.0);
    return std::llrint(volts * 1000.0);
}

// The number in "<n> polls @ <delay> ms delay".
std::optional<int> pollsLine(const QString &line)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+) polls @ \\d+\\.\\d ms delay$"));
    const auto m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

// The call a trace line records: its first word.
std::string callOf(const std::string &line)
{
    return line.substr(0, line.find(' '));
}

// A process-wide application for drawing what the screen should show, on no display.
void needFonts()
{
    static int argc = 1;
    static char name[] = "wayland_e2e_test";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// The result panel as plain Qt draws `lines` into it: each line's band filled with the panel's
// background and its text drawn clipped to it at (10, 16 i + 10), the rest of the panel blank.
QImage panelShowing(const QStringList &lines)
{
    needFonts();
    QImage image(kResultPaint.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("MS Sans Serif")); // the window's font
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int ascent = QFontMetrics(font).ascent();
    for (int i = 0; i < lines.size(); ++i) {
        const int top = i == 0 ? 0 : 16 * i + 10;
        const QRect band(0, top, image.width(), 16 * i + 26 - top);
        painter.setClipRect(band);
        painter.fillRect(band, Qt::white);
        painter.drawText(QPoint(10, 16 * i + 10 + ascent), lines[i]);
    }
    return image;
}

void save(const QImage &image, const char *name)
{
    if (const QString dir = qEnvironmentVariable("E2E_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QDir(dir).filePath(QString::fromLatin1(name)));
}

// A fresh compositor with the real program on it, its window shown and its accessibility
// tree registered.
class WaylandE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desktop.compositorRunning())
            GTEST_SKIP() << "Weston's headless compositor cannot start here: " << desktop.failure();
        ASSERT_TRUE(desktop.ok()) << desktop.failure();
        e2e::ProgramOptions options;
        options.arguments = arguments();
        options.captureStderr = true;
        program.emplace(desktop.environment(), options);
        a11y.emplace(desktop.environment());
        const auto shown = desktop.waitForWindow(kCaption, kWait);
        ASSERT_TRUE(shown.has_value()) << "no window captioned " << kCaption << "\n"
                                       << program->stderrText();
        window = *shown;
        ASSERT_FALSE(a11y->waitForTree(program->pid(), kWait).empty())
            << "the program did not register on the accessibility bus";
    }

    virtual std::vector<std::string> arguments() const { return {}; }

    std::vector<e2e::AccessibleNode> tree() { return a11y->tree(program->pid()); }

    // Presses a button as an assistive tool does.
    void press(const std::string &name)
    {
        ASSERT_TRUE(a11y->doAction(program->pid(), "push button", name)) << name;
    }

    // The label whose name starts with `prefix`, once there is one.
    std::string label(const std::string &prefix)
    {
        std::string found;
        e2e::waitUntil(
            [&] {
                for (const std::string &name : e2e::namesWithRole(tree(), "label"))
                    if (name.starts_with(prefix))
                        found = name;
                return !found.empty();
            },
            kWait);
        return found;
    }

    // The result panel's lines as an assistive tool reads them.
    std::optional<QStringList> readings()
    {
        for (const e2e::AccessibleNode &n : tree())
            if (n.name == "Readings")
                return QString::fromStdString(n.text).split(u'\n');
        return std::nullopt;
    }

    std::vector<std::string> traced(const std::string &prefix)
    {
        std::vector<std::string> out;
        for (const std::string &line : program->trace())
            if (line.starts_with(prefix))
                out.push_back(line);
        return out;
    }

    std::optional<std::string> waitForTrace(const std::string &prefix)
    {
        return program->waitForTrace([&](const std::string &l) { return l.starts_with(prefix); },
                                     kWait);
    }

    // The window's own area on the output, cut from a screenshot.
    QImage shot() { return desktop.screenshot().copy(window.opaque); }

    e2e::WaylandDesktop desktop;
    std::optional<e2e::Program> program;
    std::optional<e2e::A11yReader> a11y;
    e2e::CompositorWindow window;
};

TEST_F(WaylandE2E, The25kPresetStartedReadAndEndedThroughTheAccessibilityBus)
{
    ASSERT_EQ(readings(), QStringList{""}) << "no lines before the first run";
    press("Do 25k Hz Setup");
    EXPECT_EQ(label("25000.0"), "25000.0 Hz ADC Starts");
    EXPECT_TRUE(program->trace().empty()) << "a preset calls nothing";

    press("Start Continuous Process Timed");
    int reads = 0;
    ASSERT_TRUE(program->waitForTrace(
        [&](const std::string &l) { return l.starts_with("ADC_ReadData ") && ++reads == 6; },
        kWait));
    const QImage running = shot();
    press("End Continuous Acquisition");
    ASSERT_TRUE(waitForTrace("ADC_BulkContinuousEnd "));

    // The lines of the last poll stay: nine channels, the empty line, the polls line and, when
    // that poll came 175 to 225 ms after the one before (not a thing a busy machine promises),
    // "Caught Up".
    QStringList lines;
    e2e::waitUntil(
        [&] {
            lines = readings().value_or(QStringList());
            return lines.size() >= 11 && pollsLine(lines[10]);
        },
        kWait);
    ASSERT_GE(lines.size(), 11) << lines.join(" / ").toStdString();
    ASSERT_LE(lines.size(), 12) << lines.join(" / ").toStdString();
    const auto polls = pollsLine(lines[10]);
    ASSERT_TRUE(polls.has_value()) << lines[10].toStdString();
    EXPECT_GE(*polls, 6);
    if (lines.size() == 12) {
        EXPECT_EQ(lines[11].toStdString(), "Caught Up");
    }
    EXPECT_EQ(lines[9].toStdString(), "");
    EXPECT_EQ(lines[0].toStdString(), "Ch 0: 0 mV");
    EXPECT_EQ(lines[1].toStdString(), "Ch 1: 0 mV");
    EXPECT_EQ(lines[2], QStringLiteral("Ch 2: %1 mV").arg(sawtoothMillivolts(5000LL * *polls - 1)));

    // The same calls in the same order as on X11: every index closed, the devices found, the
    // ring started with the preset, one full read per poll, the end.
    const std::vector<std::string> calls = program->trace();
    ASSERT_GE(calls.size(), 33u + 1 + 6 + 1);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(calls[i].substr(0, calls[i].find(" -> ")),
                  "VORTAQ_CloseDevice index=" + std::to_string(i));
    EXPECT_EQ(callOf(calls[32]), "GetDevices");
    EXPECT_EQ(callOf(calls[33]), "ADC_FullStartRing");
    EXPECT_NE(calls[33].find("rate=25000 ring=67108864 option=5 -> 0 running=1"), std::string::npos)
        << calls[33];
    const std::size_t last = calls.size() - 1;
    EXPECT_EQ(callOf(calls[last]), "ADC_BulkContinuousEnd");
    EXPECT_NE(calls[last].find(" -> 0 running=0"), std::string::npos) << calls[last];
    for (std::size_t i = 34; i < last; ++i) {
        EXPECT_EQ(callOf(calls[i]), "ADC_ReadData");
        EXPECT_NE(calls[i].find("scans_in=5000 scans_out=5000 -> 0"), std::string::npos)
            << calls[i];
    }
    EXPECT_EQ(int(last - 34), *polls) << "one read per poll";
    const std::vector<std::string> log = e2e::namesWithRole(tree(), "list item");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].starts_with("Operation Started @ ")) << log[0];
    EXPECT_TRUE(log[1].starts_with("Operation Ended by User @ ")) << log[1];
    EXPECT_EQ(log[2], "  -- after " + std::to_string(*polls) + " calls to ADC_ReadData().");

    // On the screen during the run: ink in the first and last line, nothing below.
    const QImage panel = running.copy(kResultPaint);
    auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < panel.width(); ++x)
                if (panel.pixel(x, y) != panel.pixel(0, 0))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(10, 26)) << "line 0";
    EXPECT_TRUE(inked(16 * 10 + 10, 16 * 10 + 26)) << "the polls line";
    EXPECT_FALSE(inked(16 * 12 + 10, panel.height())) << "below the last line";
    save(running, "wayland_25k_running.png");

    // After the end the panel shows exactly the pixels of its last lines drawn by plain Qt.
    const QImage ended = shot();
    save(ended, "wayland_25k_ended.png");
    EXPECT_EQ(ended.copy(kResultPaint), panelShowing(lines));
    EXPECT_TRUE(program->running());
    EXPECT_EQ(program->stderrText(), "");
}

class WaylandMonitorE2E : public WaylandE2E {
protected:
    std::vector<std::string> arguments() const override { return {"--monitor"}; }
};

TEST_F(WaylandMonitorE2E, WindowAndMonitorOpenAtTheirDesignedSizesWhereTheCompositorPutsThem)
{
    EXPECT_EQ(window.pid, program->pid());
    EXPECT_EQ(window.opaque.size(), kFormSize);
    EXPECT_EQ(window.frame, window.opaque.marginsAdded(e2e::kQtWaylandFrame))
        << "Qt's frame around the window, and nothing else";
    const auto monitor = desktop.waitForWindow("Stream Monitor", kWait);
    ASSERT_TRUE(monitor.has_value()) << "--monitor opened no monitor";
    EXPECT_EQ(monitor->pid, program->pid());
    EXPECT_EQ(monitor->opaque.size(), kMonitorSize) << "not shrunk for a place it cannot take";
    const QRect output(0, 0, 1600, 1200);
    EXPECT_TRUE(output.contains(window.frame.topLeft()));
    EXPECT_TRUE(output.contains(monitor->frame.topLeft()));

    // Both painted: the window's face colour in its corners, the monitor's figures shown.
    const QImage screen = desktop.screenshot();
    save(screen, "wayland_monitor.png");
    const QImage form = screen.copy(window.opaque);
    if (!window.opaque.intersects(monitor->frame)) {
        EXPECT_EQ(form.pixel(3, 3), form.pixel(700, 750));
    }
    const auto nodes = tree();
    const e2e::AccessibleNode *library = e2e::findNode(nodes, "label", "Library file");
    ASSERT_NE(library, nullptr) << "the monitor's figures are not there";
    EXPECT_TRUE(library->text.ends_with("/libvortaq.so")) << library->text;
    // The placement, the monitor's raise and its activation said nothing, once or again.
    e2e::waitUntil([] { return false; }, Millis(1000));
    EXPECT_EQ(program->stderrText(), "");
}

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
        const QImage shown = shot.copy(picture(bit));
        QImage blank(shown.size(), shown.format());
        blank.fill(shot.pixel(picture(bit).topLeft() - QPoint(3, 0)));
        out += shown == high ? 'H' : shown == low ? 'L' : shown == blank ? '-' : '?';
    }
    return out;
}

// The bits a row of pictures shows, or nothing while any of them is neither picture.
std::optional<int> decode(const std::string &shown)
{
    if (shown.find_first_not_of("HL") != std::string::npos)
        return std::nullopt;
    int value = 0;
    for (char c : shown)
        value = value * 2 + (c == 'H' ? 1 : 0);
    return value;
}

TEST_F(WaylandE2E, PortAPicturesAndDacSlidersThroughTheAccessibilityBus)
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
            Millis(5000));
        save(image, name);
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
            const std::optional<int> value = decode(pictures(shot()));
            if (value && (seen.empty() || seen.back() != *value))
                seen.push_back(*value);
            return seen.size() >= 3;
        },
        kWait);
    ASSERT_GE(seen.size(), 3u) << "the pictures did not follow the counter";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        const int step = (seen[i] - seen[i - 1] + 256) % 256;
        EXPECT_TRUE(step >= 1 && step < 128) << seen[i - 1] << " then " << seen[i];
    }
    std::set<int> read;
    for (const std::string &line : traced("DIO_ReadAll device=0xfffffffd -> 0 levels=0x"))
        read.insert(std::stoi(line.substr(line.size() - 2), nullptr, 16));
    for (int value : seen)
        EXPECT_TRUE(read.contains(value)) << value << " shown but never read";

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
        e2e::waitUntil([&] { return traced("DACDirect ").size() >= count; }, kWait);
        const auto writes = traced("DACDirect ");
        ASSERT_EQ(writes.size(), count) << "one write per change";
        EXPECT_EQ(writes.back(), std::string("DACDirect device=0xfffffffd ") + step.trace);
        std::string shown;
        e2e::waitUntil(
            [&] {
                shown = label(std::string(step.label).substr(0, 5));
                return shown == step.label;
            },
            Millis(5000));
        EXPECT_EQ(shown, step.label);
    }
}

} // namespace
