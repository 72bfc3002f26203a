// The recording viewer of the real program on a recording made by the real twin with the
// real stand-in (an overrun made to happen, so the file holds a gap): opened from the command
// line and from the Stream Monitor, the cursors moved through the keyboard, their figures read
// over the accessibility bus.
#include "process_util.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

using e2e::Millis;

constexpr Millis kWait{20000};
const std::string kTwin = RING_ETEST_CLI;
const std::string kMainCaption = "ADC Bulk Continuous \"Ring\" E-Test";
const std::string kViewerCaption = "gap.h5 - Recording Viewer";
// The stand-in's ring holds 20000 scans and its fifth read comes 1.5 s late: one overrun.
const std::map<std::string, std::string> kOverrun{{"VORTAQ_TEST_RING_SCANS", "20000"},
                                                  {"VORTAQ_TEST_STALL", "5:1500"}};

// "1.234 ms", "-12.35 mV", "812.3 µV" as a number in the unit; nothing for "-" or no number.
std::optional<double> siValue(const std::string &text)
{
    static const QRegularExpression re(QStringLiteral("^(-?[0-9.]+) ([GMkmµn]?)[A-Za-z]+$"));
    const QRegularExpressionMatch m = re.match(QString::fromStdString(text));
    if (!m.hasMatch())
        return std::nullopt;
    static const std::map<QString, double> scale{{"", 1},     {"G", 1e9},  {"M", 1e6}, {"k", 1e3},
                                                 {"m", 1e-3}, {"µ", 1e-6}, {"n", 1e-9}};
    return m.captured(1).toDouble() * scale.at(m.captured(2));
}

// The trace view's description: "A to B, N channels, S scans per column; overrun gap from ...".
double scansPerColumn(const std::string &description)
{
    static const QRegularExpression re(QStringLiteral("([0-9.e+-]+) scans per column"));
    const QRegularExpressionMatch m = re.match(QString::fromStdString(description));
    return m.hasMatch() ? m.captured(1).toDouble() : NAN;
}

class ViewerE2E : public ::testing::Test {
protected:
    // One three-second recording with an overrun gap, made by the twin, for every test.
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/viewer-e2e-XXXXXX";
        folder_ = mkdtemp(pattern);
        e2e::Launch twin;
        twin.argv = {kTwin,       "--preset",  "31k", "--ramp-channel", "2", "--record",
                     recording(), "--seconds", "3"};
        twin.env = kOverrun;
        const e2e::Finished f = e2e::runToEnd(twin, Millis(60000));
        twinExit_ = f.exitCode; // 4: the overrun lost scans, which is what the file should show
        twinOutput_ = f.out + f.err;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }
    static std::string recording() { return folder_ + "/gap.h5"; }

    void SetUp() override
    {
        ASSERT_EQ(twinExit_, 4) << twinOutput_;
        ASSERT_TRUE(desktop.ok()) << "Xvfb and dbus-daemon must be installed";
        ASSERT_TRUE(x.ok());
    }

    // Reads the stand-in's call trace too, so that a run's calls never fill its pipe.
    std::vector<e2e::AccessibleNode> tree()
    {
        program->trace();
        return a11y.tree(program->pid());
    }

    // The viewer's line about the recording it shows ("" while it is not in the tree).
    std::string recordingShown()
    {
        const std::vector<e2e::AccessibleNode> nodes = tree(); // n points into it
        const e2e::AccessibleNode *n = e2e::findNode(nodes, "label", "Recording shown");
        return n ? n->text : std::string();
    }

    // The value of a cursor figure: the text of the label named after it.
    std::optional<std::string> figure(const std::string &name)
    {
        for (const e2e::AccessibleNode &n : tree())
            if (n.role == "label" && n.name == name)
                return n.text;
        return std::nullopt;
    }

    std::map<std::string, std::string> figures(const std::vector<std::string> &names)
    {
        std::map<std::string, std::string> out;
        const std::vector<e2e::AccessibleNode> t = tree();
        for (const e2e::AccessibleNode &n : t)
            for (const std::string &name : names)
                if (n.role == "label" && n.name == name)
                    out[name] = n.text;
        return out;
    }

    // Waits until the figure's text differs from `old` and is a number.
    std::optional<double> changedFigure(const std::string &name, const std::string &old)
    {
        std::optional<std::string> now;
        e2e::waitUntil(
            [&] {
                now = figure(name);
                return now && *now != old && siValue(*now);
            },
            kWait);
        return now ? siValue(*now) : std::nullopt;
    }

    std::string buttons()
    {
        std::string out;
        for (const e2e::AccessibleNode &n : tree())
            out += n.role + " '" + n.name + "'; ";
        return out;
    }

    std::string traceDescription()
    {
        for (const e2e::AccessibleNode &n : tree())
            if (n.name == "Traces")
                return n.description;
        return {};
    }

    // The keys go to the window under the pointer: a click in the traces (which puts cursor A
    // there) gives them the focus.
    void focusTraces(unsigned long viewer)
    {
        const QRect g = x.geometry(viewer);
        x.click(viewer, QPoint(g.width() - 200, g.height() / 2));
    }

    void typeText(const std::string &text)
    {
        static const std::map<char, const char *> named{
            {'/', "slash"}, {'.', "period"}, {'-', "minus"}, {'_', "underscore"}};
        for (const char c : text) {
            const std::string key(1, c);
            if (named.count(c))
                c == '_' ? x.key("Shift_L", named.at(c)) : x.key(named.at(c));
            else if (std::isupper(static_cast<unsigned char>(c)))
                x.key("Shift_L", key.c_str());
            else
                x.key(key.c_str());
        }
    }

    void shoot(unsigned long window, const char *name)
    {
        if (const QString dir = qEnvironmentVariable("E2E_SCREENSHOT_DIR"); !dir.isEmpty())
            x.grab(window).save(QDir(dir).filePath(QString::fromLatin1(name)));
    }

    // Moves the cursors from the keyboard and checks their figures over the accessibility bus;
    // the twin's recording is about 3.05 s long.
    void moveCursorsAndReadFigures(unsigned long viewer)
    {
        moveCursorsAndReadFiguresOf(viewer, true);
    }
    void moveCursorsAndReadFiguresOf(unsigned long viewer, bool twins);

    static std::string folder_;
    static int twinExit_;
    static std::string twinOutput_;
    e2e::Desktop desktop;
    e2e::XClient x{desktop};
    e2e::A11yReader a11y{desktop};
    std::unique_ptr<e2e::Program> program;
};

std::string ViewerE2E::folder_;
int ViewerE2E::twinExit_ = -1;
std::string ViewerE2E::twinOutput_;

void ViewerE2E::moveCursorsAndReadFiguresOf(unsigned long viewer, bool twins)
{
    ASSERT_TRUE(e2e::waitUntil([&] { return figure("dT") && siValue(*figure("dT")); }, kWait))
        << "no cursor figures over the accessibility bus";
    focusTraces(viewer);
    // The first quarter of the recording, before the twin's gap: the whole, zoomed in twice
    // about the middle, then to the start; the cursors at a third and two thirds of it.
    for (const char *key : {"f", "Up", "Up", "Home", "c"})
        x.key(key);
    std::optional<double> from, to, dt;
    e2e::waitUntil(
        [&] {
            const std::string d = traceDescription();
            const auto at = d.find(" to ");
            if (at == std::string::npos)
                return false;
            from = siValue(d.substr(0, at));
            to = siValue(d.substr(at + 4, d.find(',') - at - 4));
            dt = siValue(figure("dT").value_or(""));
            return from && to && dt && *from == 0 &&
                   std::fabs(*dt - (*to - *from) / 3) < 0.02 * *to;
        },
        kWait);
    ASSERT_TRUE(from && to && dt) << traceDescription() << " dT " << figure("dT").value_or("none");
    EXPECT_EQ(*from, 0) << traceDescription();
    EXPECT_NEAR(*dt, (*to - *from) / 3, 0.02 * *to) << traceDescription();
    if (twins) {
        EXPECT_NEAR(*to, 3.1 / 4, 0.1) << traceDescription();
    }
    const std::string bBefore = figure("Cursor B").value_or("");
    x.key("b");
    for (int i = 0; i < 5; ++i)
        x.key("Control_L", "Right");
    const std::optional<double> b = changedFigure("Cursor B", bBefore);
    ASSERT_TRUE(b) << "cursor B did not move";
    EXPECT_GT(*b, *siValue(bBefore));
    std::map<std::string, std::string> f;
    e2e::waitUntil(
        [&] {
            f = figures({"Cursor A", "Cursor B", "dT", "1/dT", "Ch 2 min", "Ch 2 max", "Ch 2 mean",
                         "Ch 2 RMS", "Ch 2 p-p", "Ch 2 dV"});
            return f.size() == 10 && siValue(f["dT"]) && siValue(f["Cursor B"]) &&
                   *siValue(f["Cursor B"]) == *b;
        },
        kWait);
    ASSERT_EQ(f.size(), 10u);
    const double a = *siValue(f["Cursor A"]), bNow = *siValue(f["Cursor B"]);
    EXPECT_NEAR(*siValue(f["dT"]), bNow - a, 2e-3 * std::max(bNow, 1.0));
    EXPECT_NEAR(*siValue(f["1/dT"]), 1 / (bNow - a), 0.01 / (bNow - a));
    // The sawtooth on channel 2 sweeps its range many times between the cursors.
    const double lo = *siValue(f["Ch 2 min"]), hi = *siValue(f["Ch 2 max"]);
    const double mean = *siValue(f["Ch 2 mean"]), rms = *siValue(f["Ch 2 RMS"]);
    EXPECT_LT(lo, mean);
    EXPECT_LT(mean, hi);
    EXPECT_GE(rms, std::fabs(mean));
    // Each figure has four digits of its own.
    EXPECT_NEAR(*siValue(f["Ch 2 p-p"]), hi - lo, 1e-3 * (std::fabs(hi) + std::fabs(lo)) + 1e-6);
    if (twins) {
        EXPECT_GT(hi - lo, 1.0);
    }
    EXPECT_TRUE(siValue(f["Ch 2 dV"])) << f["Ch 2 dV"];
}

TEST_F(ViewerE2E, FromTheCommandLineTheCursorsMoveByKeyAndTheirFiguresAreRead)
{
    e2e::ProgramOptions options;
    options.arguments = {"--view", recording()};
    program = std::make_unique<e2e::Program>(desktop, options);
    const unsigned long viewer = x.waitForWindow(kViewerCaption, kWait);
    ASSERT_NE(viewer, 0u) << "no window captioned " << kViewerCaption;
    moveCursorsAndReadFigures(viewer);
    shoot(viewer, "viewer-whole.png");
    // No main window: the viewer alone.
    EXPECT_EQ(x.waitForWindow(kMainCaption, Millis(500)), 0u);

    // The next gap, from the keyboard: the view spans the overrun's scans 24576 to 70743.
    x.key("f");
    x.key("g");
    std::string description;
    e2e::waitUntil(
        [&] {
            description = traceDescription();
            return description.find(" to ") != std::string::npos &&
                   description.rfind("0.000 s to", 0) != 0;
        },
        kWait);
    const auto to = description.find(" to ");
    ASSERT_NE(to, std::string::npos) << description;
    const auto from = siValue(description.substr(0, to));
    const auto end = siValue(description.substr(to + 4, description.find(',') - to - 4));
    ASSERT_TRUE(from && end) << description;
    EXPECT_GT(*end - *from, 0.1) << "the gap is about 1.5 s long: " << description;
    EXPECT_LT(*end - *from, 3.0) << description;
    EXPECT_NE(description.find("overrun gap from"), std::string::npos) << description;
    shoot(viewer, "viewer-gap.png");

    // Zoomed in as far as it goes: single samples.
    for (int i = 0; i < 20; ++i)
        x.key("Up");
    EXPECT_TRUE(e2e::waitUntil([&] { return scansPerColumn(traceDescription()) < 0.1; }, kWait))
        << traceDescription();
    shoot(viewer, "viewer-samples.png");
}

TEST_F(ViewerE2E, FromTheStreamMonitorOpenRecordingShowsTheTwinsRecording)
{
    e2e::ProgramOptions options;
    options.arguments = {"--monitor"};
    program = std::make_unique<e2e::Program>(desktop, options);
    ASSERT_NE(x.waitForWindow("Stream Monitor", kWait), 0u);
    ASSERT_TRUE(e2e::waitUntil(
        [&] { return e2e::findNode(tree(), "push button", "Open Recording...") != nullptr; },
        kWait))
        << buttons();
    ASSERT_TRUE(a11y.doAction(program->pid(), "push button", "Open Recording..."));
    const unsigned long dialog = x.waitForWindow("Open Recording", kWait);
    ASSERT_NE(dialog, 0u) << "Open Recording... asked for no file";
    x.click(dialog, QPoint(x.geometry(dialog).width() / 2, x.geometry(dialog).height() - 60));
    x.key("Control_L", "a");
    typeText(recording());
    x.key("Return");
    const unsigned long viewer = x.waitForWindow(kViewerCaption, kWait);
    ASSERT_NE(viewer, 0u) << "no viewer captioned " << kViewerCaption;
    moveCursorsAndReadFigures(viewer);
}

TEST_F(ViewerE2E, FromTheStreamMonitorViewFollowsTheRecordingBeingMade)
{
    e2e::ProgramOptions options;
    options.arguments = {"--monitor"};
    program = std::make_unique<e2e::Program>(desktop, options);
    const unsigned long main = x.waitForWindow(kMainCaption, kWait);
    ASSERT_NE(main, 0u);
    ASSERT_NE(x.waitForWindow("Stream Monitor", kWait), 0u);
    ASSERT_TRUE(e2e::waitUntil(
        [&] { return e2e::findNode(tree(), "push button", "Record...") != nullptr; }, kWait));
    ASSERT_TRUE(a11y.doAction(program->pid(), "push button", "Record..."));
    const unsigned long dialog = x.waitForWindow("Record to", kWait);
    ASSERT_NE(dialog, 0u) << "Record... asked for no file";
    const std::string made = folder_ + "/made.h5";
    x.click(dialog, QPoint(x.geometry(dialog).width() / 2, x.geometry(dialog).height() - 60));
    x.key("Control_L", "a");
    typeText(made);
    x.key("Return");
    // Start, at the start-up values: short reads, so the window's thread stays free to answer
    // the accessibility bus.
    x.click(main, QPoint(8 + 217 / 2, 86 + 25 / 2));
    ASSERT_TRUE(e2e::waitUntil([&] { return std::filesystem::exists(made); }, kWait));
    // Some of the run in the file first.
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            program->trace();
            return std::filesystem::file_size(made) > 100'000;
        },
        kWait));
    ASSERT_TRUE(a11y.doAction(program->pid(), "push button", "View"));
    const unsigned long viewer = x.waitForWindow("made.h5 - Recording Viewer", kWait);
    ASSERT_NE(viewer, 0u) << "View opened no viewer";
    const QImage first = x.grabPainted(viewer, kWait);
    EXPECT_TRUE(e2e::waitUntil(
        [&] {
            program->trace();
            return x.grab(viewer) != first;
        },
        kWait))
        << "the view did not follow the recording";
    const auto info = [&] { return recordingShown(); };
    // The label is read over the bus, which may answer before the window has told it.
    EXPECT_TRUE(
        e2e::waitUntil([&] { return info().find("being written") != std::string::npos; }, kWait))
        << info();
    // The viewer covers the main window (no window manager): End as an assistive tool presses it.
    ASSERT_TRUE(a11y.doAction(program->pid(), "push button", "End Continuous Acquisition"));
    ASSERT_TRUE(program->waitForTrace(
        [](const std::string &l) { return l.starts_with("ADC_BulkContinuousEnd "); }, kWait));
    ASSERT_TRUE(a11y.doAction(program->pid(), "push button", "Stop"));
    EXPECT_TRUE(
        e2e::waitUntil([&] { return info().find("being written") == std::string::npos; }, kWait))
        << info();
    // Everything the run delivered is in the view now: the description's end is the file's.
    EXPECT_NE(traceDescription().find("0.000 s to"), std::string::npos) << traceDescription();
    moveCursorsAndReadFiguresOf(viewer, false);
}

TEST_F(ViewerE2E, FromTheCommandLineARecordingOfAnotherProcessIsFollowedUntilItsWriterCloses)
{
    const std::string live = folder_ + "/live.h5";
    e2e::Launch twin;
    twin.argv = {kTwin, "--preset", "31k", "--record", live, "--seconds", "120"};
    const pid_t writer = e2e::spawn(twin);
    ASSERT_GT(writer, 0);
    bool reaped = false;
    const std::unique_ptr<void, std::function<void(void *)>> reap(&reaped, [&](void *) {
        if (!reaped)
            e2e::stop(writer);
    });
    ASSERT_TRUE(e2e::waitUntil(
        [&] { return std::filesystem::exists(live) && std::filesystem::file_size(live) > 100'000; },
        kWait));
    e2e::ProgramOptions options;
    options.arguments = {"--view", live};
    program = std::make_unique<e2e::Program>(desktop, options);
    ASSERT_NE(x.waitForWindow("live.h5 - Recording Viewer", kWait), 0u);
    const auto info = [&] { return recordingShown(); };
    EXPECT_TRUE(
        e2e::waitUntil([&] { return info().find("being written") != std::string::npos; }, kWait))
        << info();
    // SIGTERM ends the twin's run cleanly: it closes the file.
    kill(writer, SIGTERM);
    const e2e::Ending end = e2e::waitForEnd(writer, Millis(60000));
    reaped = end.ended;
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 130);
    EXPECT_TRUE(
        e2e::waitUntil([&] { return info().find("being written") == std::string::npos; }, kWait))
        << info();
    EXPECT_NE(info().find("live.h5"), std::string::npos) << info();
}

} // namespace
