// Start-up decisions that need no window: is there a display, did the user choose a style,
// where does the window go, what do the options and --version say.
#include "command_line.h"
#include "display_check.h"
#include "style_choice.h"
#include "window_placement.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>
#include <string>

namespace {

// Starts from an empty environment instead of the system's, so the display and style variables of
// the machine running the tests cannot reach a row.
QProcessEnvironment environment(const std::map<QString, QString> &variables)
{
    QProcessEnvironment env;
    for (const auto &[name, value] : variables)
        env.insert(name, value);
    return env;
}

struct DisplayRow {
    // Becomes the last part of the test's name through the lambda at the end of the instantiation.
    // GoogleTest accepts only letters, digits and underscores there, and each name must be unique
    // within the suite.
    const char *name;
    QStringList arguments;
    std::map<QString, QString> env;
    bool available;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure; without it the struct would be dumped as raw bytes.
void PrintTo(const DisplayRow &r, std::ostream *os)
{
    *os << r.name;
}

class DisplayCheck : public ::testing::TestWithParam<DisplayRow> {};

// With no platform named, a nonempty DISPLAY or WAYLAND_DISPLAY is enough. A named platform needs
// its own kind of connection, so xcb with only a Wayland display fails, while in a list such as
// "wayland;xcb" one usable entry will do. Offscreen and vnc need no connection, and the text after
// the colon in "vnc:size=640x480" does not disturb the match. The -platform argument overrides
// QT_QPA_PLATFORM.
TEST_P(DisplayCheck, FollowsThePlatformQtWouldStart)
{
    const DisplayRow &r = GetParam();
    EXPECT_EQ(startup::displayAvailable(r.arguments, environment(r.env)), r.available);
}

// Stands as element 0 of the argument lists, the place of the program name, so that real options
// begin at element 1 as they do in argv.
const QString kProgram = QStringLiteral("ring-etest");

INSTANTIATE_TEST_SUITE_P(
    Rows, DisplayCheck,
    ::testing::Values(
        DisplayRow{"Nothing", {kProgram}, {}, false},
        DisplayRow{"EmptyDisplay", {kProgram}, {{"DISPLAY", ""}}, false},
        DisplayRow{"X", {kProgram}, {{"DISPLAY", ":0"}}, true},
        DisplayRow{"Wayland", {kProgram}, {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        DisplayRow{"WaylandConnectionHandedOver",
                   {kProgram},
                   {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_SOCKET", "5"}},
                   true},
        DisplayRow{"WaylandWithoutConnection", {kProgram}, {{"QT_QPA_PLATFORM", "wayland"}}, false},
        DisplayRow{"XcbWithoutDisplay", {kProgram}, {{"QT_QPA_PLATFORM", "xcb"}}, false},
        DisplayRow{"XcbOnWaylandOnly",
                   {kProgram},
                   {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
                   false},
        DisplayRow{"FallbackList",
                   {kProgram},
                   {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}},
                   true},
        DisplayRow{"Offscreen", {kProgram}, {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        DisplayRow{"PlatformOptions", {kProgram}, {{"QT_QPA_PLATFORM", "vnc:size=640x480"}}, true},
        DisplayRow{"ArgumentWins",
                   {kProgram, "-platform", "xcb"},
                   {{"QT_QPA_PLATFORM", "offscreen"}},
                   false},
        DisplayRow{"ArgumentOffscreen", {kProgram, "-platform", "offscreen"}, {}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NoDisplayLine, NamesTheReasonAndTheCommandLineTwin)
{
    const QString line = startup::noDisplayLine(QStringLiteral("DISPLAY is unset"));
    // The message has to stay on a single line, with the reason passed in placed between the
    // parentheses.
    EXPECT_FALSE(line.contains(u'\n'));
    EXPECT_TRUE(line.contains(QStringLiteral("needs a display (DISPLAY is unset)")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("ring-etest-cli"))) << line.toStdString();
}

struct StyleRow {
    const char *name;
    QStringList arguments;
    std::map<QString, QString> env;
    bool chosen;
};

void PrintTo(const StyleRow &r, std::ostream *os)
{
    *os << r.name;
}

class StyleChoice : public ::testing::TestWithParam<StyleRow> {};

// Accepts one or two dashes, with the style as the next argument or joined by "=". An option with
// no name after it and an empty QT_STYLE_OVERRIDE both count as no choice. "-stylesheet" begins
// with the same letters, so a plain prefix test would take it for a style. Element 0 is skipped,
// which is why a program called "-style" chooses nothing.
TEST_P(StyleChoice, SeesEveryWayQtAccepts)
{
    const StyleRow &r = GetParam();
    EXPECT_EQ(startup::userChoseStyle(r.arguments, environment(r.env)), r.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StyleChoice,
    ::testing::Values(StyleRow{"None", {kProgram}, {}, false},
                      StyleRow{"Option", {kProgram, "-style", "windows"}, {}, true},
                      StyleRow{"DoubleDash", {kProgram, "--style", "windows"}, {}, true},
                      StyleRow{"Joined", {kProgram, "-style=windows"}, {}, true},
                      StyleRow{"DoubleDashJoined", {kProgram, "--style=windows"}, {}, true},
                      StyleRow{"OptionWithoutName", {kProgram, "-style"}, {}, false},
                      StyleRow{
                          "StyleSheetIsNotAStyle", {kProgram, "-stylesheet", "a.qss"}, {}, false},
                      StyleRow{"Environment", {kProgram}, {{"QT_STYLE_OVERRIDE", "windows"}}, true},
                      StyleRow{"EmptyEnvironment", {kProgram}, {{"QT_STYLE_OVERRIDE", ""}}, false},
                      StyleRow{"ProgramNameOnly", {"-style"}, {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct PlacementRow {
    const char *name;
    // The usable area in desktop coordinates. Its origin need not be 0,0: a screen to the left has
    // negative x, and a panel moves the top down.
    QRect available;
    QPoint expected;
};

void PrintTo(const PlacementRow &r, std::ostream *os)
{
    *os << r.name;
}

class WindowPlacement : public ::testing::TestWithParam<PlacementRow> {};

// Each axis is settled on its own: the designed coordinate is pulled back until the far edge fits,
// then raised to the near edge of the area if it falls short of it. The near edge has the last
// word, so a window larger than the area keeps its top-left corner visible and runs over at the
// right or the bottom.
TEST_P(WindowPlacement, KeepsTheDesignedPlaceWhereTheWindowFits)
{
    const PlacementRow &r = GetParam();
    // The designed place is 287,290 and the window measures 711 by 761, so 998 by 1051 is the
    // smallest area at the origin that leaves it there. One pixel less each way gives 997 - 711 =
    // 286 and 1050 - 761 = 289. In 1024 by 768 the x stays at 287 but y becomes 768 - 761 = 7. On
    // the left screen the right edge is at 0, so x is -711.
    const QPoint at = startup::fittedPosition({287, 290}, {711, 761}, r.available);
    EXPECT_EQ(at, r.expected);
    EXPECT_TRUE(r.available.contains(at)) << "the top-left corner is on the screen";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowPlacement,
    ::testing::Values(PlacementRow{"Large", {0, 0, 1600, 1200}, {287, 290}},
                      PlacementRow{"JustFits", {0, 0, 998, 1051}, {287, 290}},
                      PlacementRow{"OnePixelShort", {0, 0, 997, 1050}, {286, 289}},
                      PlacementRow{"Vga", {0, 0, 640, 480}, {0, 0}},
                      PlacementRow{"WideButLow", {0, 0, 1024, 768}, {287, 7}},
                      PlacementRow{"PanelAtTheTop", {0, 400, 1600, 1000}, {287, 400}},
                      PlacementRow{"SecondScreenLeft", {-800, 0, 800, 600}, {-711, 0}},
                      PlacementRow{"FarScreen", {2000, 100, 1920, 1080}, {2000, 290}}),
    [](const auto &info) { return std::string(info.param.name); });

struct OptionRow {
    const char *name;
    QStringList arguments;
    // What parse() returns, followed by the two requests; a row that fails to parse expects both
    // requests to be false.
    bool ok, help, version;
};

void PrintTo(const OptionRow &r, std::ostream *os)
{
    *os << r.name;
}

class Options : public ::testing::TestWithParam<OptionRow> {};

// The error text is filled exactly when parsing fails, so a caller may test either one.
TEST_P(Options, ParseTheWindowProgramsOwnOptions)
{
    const OptionRow &r = GetParam();
    startup::CommandLine line;
    EXPECT_EQ(line.parse(r.arguments), r.ok) << line.errorText().toStdString();
    EXPECT_EQ(line.helpRequested(), r.help);
    EXPECT_EQ(line.versionRequested(), r.version);
    EXPECT_EQ(line.errorText().isEmpty(), r.ok);
}

// "-stylesheet" and "-reverse" contain an h and a v. Read as a bundle of one-letter options they
// would ask for the help or the version, so a long word after a single dash has to be refused as a
// whole. A file name is accepted only together with --view, and only one. For the ramp channel, 15
// and 16 lie on either side of the upper limit.
INSTANTIATE_TEST_SUITE_P(
    Rows, Options,
    ::testing::Values(
        OptionRow{"None", {kProgram}, true, false, false},
        OptionRow{"Help", {kProgram, "--help"}, true, true, false},
        OptionRow{"ShortHelp", {kProgram, "-h"}, true, true, false},
        OptionRow{"Version", {kProgram, "--version"}, true, false, true},
        OptionRow{"ShortVersion", {kProgram, "-v"}, true, false, true},
        OptionRow{"Unknown", {kProgram, "--rate"}, false, false, false},
        OptionRow{"QtWordWithAnH", {kProgram, "-stylesheet", "a.qss"}, false, false, false},
        OptionRow{"QtWordWithAV", {kProgram, "-reverse"}, false, false, false},
        OptionRow{"Stray", {kProgram, "file.txt"}, false, false, false},
        OptionRow{"View", {kProgram, "--view"}, true, false, false},
        OptionRow{"ViewAFile", {kProgram, "--view", "run.h5"}, true, false, false},
        OptionRow{"ViewTwoFiles", {kProgram, "--view", "a.h5", "b.h5"}, false, false, false},
        OptionRow{"Monitor", {kProgram, "--monitor"}, true, false, false},
        OptionRow{"RampChannel", {kProgram, "--ramp-channel", "15"}, true, false, false},
        OptionRow{"RampChannelOutOfRange", {kProgram, "--ramp-channel", "16"}, false, false, false},
        OptionRow{
            "RampChannelNotANumber", {kProgram, "--ramp-channel", "two"}, false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// These plain tests share the name Options with the parameterised class, but the rows above are
// registered as "Rows/Options", so GoogleTest keeps the two suites apart.
TEST(Options, RampChannelAndMonitorAreRead)
{
    startup::CommandLine line;
    ASSERT_TRUE(line.parse({kProgram, "--monitor", "--ramp-channel", "2"}));
    EXPECT_TRUE(line.monitorRequested());
    EXPECT_FALSE(line.boardTestRequested());
    // Each case gets its own object, so no option from an earlier parse can show up in a later
    // one. The two window requests may be given together; parsing does not treat them as a
    // conflict.
    startup::CommandLine both;
    ASSERT_TRUE(both.parse({kProgram, "--board-test-window", "--monitor"}));
    EXPECT_TRUE(both.boardTestRequested() && both.monitorRequested());
    EXPECT_EQ(line.rampChannel(), 2);
    startup::CommandLine bad;
    // The "-1" is taken as the value of the option in spite of its dash, so the message is about
    // the range and not about an unknown option.
    EXPECT_FALSE(bad.parse({kProgram, "--ramp-channel", "-1"}));
    EXPECT_EQ(bad.errorText(), "--ramp-channel takes a channel from 0 to 15.");
}

TEST(Options, ViewTakesTheOneFileGiven)
{
    startup::CommandLine alone;
    ASSERT_TRUE(alone.parse({kProgram, "--view"}));
    EXPECT_TRUE(alone.viewRequested());
    // An empty name means that no file was given; viewRequested() is what tells this from a
    // command line without --view.
    EXPECT_EQ(alone.viewFile(), "");
    startup::CommandLine file;
    // The space belongs to a single argument, so the path must come back whole and not count as
    // two recordings.
    ASSERT_TRUE(file.parse({kProgram, "--view", "/tmp/run 1.h5"}));
    EXPECT_EQ(file.viewFile(), "/tmp/run 1.h5");
    startup::CommandLine two;
    EXPECT_FALSE(two.parse({kProgram, "--view", "a.h5", "b.h5"}));
    EXPECT_EQ(two.errorText(), "--view takes one recording, not 2.");
    startup::CommandLine stray;
    EXPECT_FALSE(stray.parse({kProgram, "run.h5"}));
    EXPECT_EQ(stray.errorText(), "Unexpected argument 'run.h5'.");
    // The help text stays available after a failed parse, so it can be shown along with the error.
    EXPECT_TRUE(stray.helpText().contains(QStringLiteral("--view")));
}

TEST(Options, HelpNamesBothOptions)
{
    startup::CommandLine line;
    // The help is asked for without any parse() before it, so the options have to be registered by
    // then.
    const QString help = line.helpText();
    EXPECT_TRUE(help.contains(QStringLiteral("--help"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("--version"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("LD_LIBRARY_PATH"))) << help.toStdString();
}

struct VersionRow {
    const char *name;
    // These fill a VortaqLoad by hand, so the text can be checked without loading a library.
    std::string file, missingCall, loaderError;
    const char *library; // the second line after "device library: "
};

void PrintTo(const VersionRow &r, std::ostream *os)
{
    *os << r.name;
}

class VersionText : public ::testing::TestWithParam<VersionRow> {};

// Three outcomes are told apart. A file with no missing call is in use and is printed alone; a
// file with a missing call is printed with that call in parentheses; an empty file name means
// nothing was loaded, and the loader's own message is the explanation.
TEST_P(VersionText, NamesTheProgramsVersionAndTheLibraryFile)
{
    const VersionRow &r = GetParam();
    device::VortaqLoad load;
    load.file = r.file;
    load.missingCall = r.missingCall;
    load.loaderError = r.loaderError;
    // The version macro must be a string literal, since it is joined to its neighbours at compile
    // time. The text is exactly two lines, and the last one also ends in a newline.
    EXPECT_EQ(startup::versionText(load),
              QStringLiteral("ring-etest " RING_ETEST_VERSION "\ndevice library: ") +
                  QString::fromLatin1(r.library) + u'\n');
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VersionText,
    ::testing::Values(VersionRow{"InUse", "/opt/x/libvortaq.so", "", "", "/opt/x/libvortaq.so"},
                      VersionRow{"LacksACall", "/opt/x/libvortaq.so", "DACDirect", "",
                                 "/opt/x/libvortaq.so (lacks the call DACDirect)"},
                      VersionRow{"NoneLoaded", "", "", "libvortaq.so: cannot open",
                                 "none loaded (libvortaq.so: cannot open)"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
