// The real program started without a window: no display, --version with other builds of the
// device library on LD_LIBRARY_PATH, --help, an unknown option.
#include "process_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Millis = std::chrono::milliseconds;

const std::string kBuilds = VORTAQ_BUILDS_DIR;
// Resolves symbolic links, since the version output is compared with this path character by
// character. canonical() throws if the file does not exist, and as this is a static initialiser
// that happens before any test runs.
const std::string kLibrary = std::filesystem::canonical(VORTAQ_LIBRARY_FILE).string();

// Keeps empty lines and a last line without a newline: "a\n\nb" gives "a", "" and "b", while empty
// text gives no lines at all.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size())
        out.push_back(text.substr(start));
    return out;
}

// Puts the program's path in front as argv[0] and runs it for at most 20 seconds. Callers check
// `ended` first, because the exit code and output mean something only for a process that finished.
e2e::Finished run(std::vector<std::string> arguments, std::map<std::string, std::string> env,
                  std::vector<std::string> unset = {})
{
    arguments.insert(arguments.begin(), RING_ETEST_EXE);
    e2e::Launch launch;
    launch.argv = std::move(arguments);
    launch.env = std::move(env);
    launch.unset = std::move(unset);
    return e2e::runToEnd(launch, Millis(20000));
}

struct NoDisplayRow {
    const char *name;
    std::map<std::string, std::string> env;
    std::vector<std::string> unset;
    const char *reason;
    bool onlyLine; // Qt says nothing before it
};

void PrintTo(const NoDisplayRow &r, std::ostream *os)
{
    *os << r.name;
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayRow> {};

// Qt by itself aborts when it cannot start its platform plugin, which would show up as a signal
// and perhaps a core dump. These checks demand an ordinary exit with code 3 and one sentence
// giving the reason.
TEST_P(NoDisplay, OneLineNamingTheCommandLineTwinAndAnExitCode)
{
    const NoDisplayRow &r = GetParam();
    const e2e::Finished f = run({}, r.env, r.unset);
    ASSERT_TRUE(f.ended);
    EXPECT_EQ(f.signal, 0) << "ended by a signal";
    EXPECT_FALSE(f.coreDumped);
    EXPECT_EQ(f.exitCode, 3);
    EXPECT_EQ(f.out, "");
    const std::vector<std::string> err = lines(f.err);
    ASSERT_FALSE(err.empty());
    if (r.onlyLine) {
        EXPECT_EQ(err.size(), 1u) << f.err;
    }
    // Only the last line is compared, as Qt may write lines of its own before it when a display is
    // named but cannot be reached.
    EXPECT_EQ(err.back(), std::string("ring-etest: the window needs a display (") + r.reason +
                              "); the command-line twin ring-etest-cli runs without one.");
}

// The first two rows name no display at all, with and without an explicit request for xcb. The
// third names display :9999, so the failure comes from the attempt to connect and the reason
// differs.
INSTANTIATE_TEST_SUITE_P(
    Rows, NoDisplay,
    ::testing::Values(NoDisplayRow{"Unset",
                                   {},
                                   {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                                   "DISPLAY and WAYLAND_DISPLAY are unset",
                                   true},
                      NoDisplayRow{"XcbAsked",
                                   {{"QT_QPA_PLATFORM", "xcb"}},
                                   {"DISPLAY", "WAYLAND_DISPLAY"},
                                   "DISPLAY and WAYLAND_DISPLAY are unset",
                                   true},
                      NoDisplayRow{"Unreachable",
                                   {{"DISPLAY", ":9999"}, {"QT_QPA_PLATFORM", "xcb"}},
                                   {"WAYLAND_DISPLAY"},
                                   "the display could not be opened",
                                   false}),
    [](const auto &info) { return std::string(info.param.name); });

struct VersionRow {
    const char *name;
    std::string libraryPath; // LD_LIBRARY_PATH, empty: unset
    std::string library;     // after "device library: "
    std::string warning;     // the one line on standard error, empty: none
};

void PrintTo(const VersionRow &r, std::ostream *os)
{
    *os << r.name;
}

class Version : public ::testing::TestWithParam<VersionRow> {};

TEST_P(Version, NamesTheLibraryFileInUseAndWarnsOfThosePassedOver)
{
    const VersionRow &r = GetParam();
    // Rows that need the 32-bit build are recognised by "i386" in their search path, and are
    // skipped where that build could not be made.
    if (r.libraryPath.find("i386") != std::string::npos && !RT_HAVE_M32)
        GTEST_SKIP() << "no 32-bit build of the stand-in (needs g++-multilib)";
    std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY"}; // not needed for this
    std::map<std::string, std::string> env;
    // Removes the variable outright, so that a value set in the tester's own environment cannot
    // change which library is found.
    if (r.libraryPath.empty())
        unset.push_back("LD_LIBRARY_PATH");
    else
        env["LD_LIBRARY_PATH"] = r.libraryPath;
    const e2e::Finished f = run({"--version"}, env, unset);
    ASSERT_TRUE(f.ended);
    EXPECT_EQ(f.exitCode, 0);
    // The version macro must be a string literal, because it is joined to its neighbours at
    // compile time. The comparison is exact, so any extra output fails.
    EXPECT_EQ(f.out, "ring-etest " RING_ETEST_VERSION "\ndevice library: " + r.library + "\n");
    EXPECT_EQ(f.err, r.warning.empty() ? "" : r.warning + "\n");
}

// Built from kBuilds, which has to be defined above: within one source file, statics are
// initialised in order of definition.
const std::string kI386 = kBuilds + "/i386/libvortaq.so";
const std::string kWithoutDac = kBuilds + "/without_DACDirect/libvortaq.so";

// A library for another architecture is passed over with a warning and the search goes on. One
// that merely lacks a call is still the library in use: it is named with a note on standard output
// and causes no warning. The last row puts both in the path and expects the search to stop at the
// second folder.
INSTANTIATE_TEST_SUITE_P(
    Rows, Version,
    ::testing::Values(
        VersionRow{"OwnBuild", "", kLibrary, ""},
        VersionRow{"OtherArchitectureFirst", kBuilds + "/i386", kLibrary,
                   "ring-etest: warning: passed over " + kI386 +
                       " (built for 32-bit i386, this program is 64-bit x86-64); using " +
                       kLibrary + "."},
        VersionRow{"OtherBuildFirst", kBuilds + "/without_DACDirect",
                   kWithoutDac + " (lacks the call DACDirect)", ""},
        VersionRow{"OtherArchitectureThenOtherBuild",
                   kBuilds + "/i386:" + kBuilds + "/without_DACDirect",
                   kWithoutDac + " (lacks the call DACDirect)",
                   "ring-etest: warning: passed over " + kI386 +
                       " (built for 32-bit i386, this program is 64-bit x86-64); using " +
                       kWithoutDac + "."}),
    [](const auto &info) { return std::string(info.param.name); });

// --device-library wins over LD_LIBRARY_PATH: a build that ships by its name, or a file.
TEST(Version, NamesTheLibraryTheOptionChose)
{
    const std::map<std::string, std::string> env{{"LD_LIBRARY_PATH", kBuilds + "/i386"}};
    const std::vector<std::string> unset{"DISPLAY", "WAYLAND_DISPLAY"};
    // Covers a shipped name as a separate argument, a shipped name after an equals sign, and a
    // path to a file.
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"--device-library", "comedi"}, VORTAQ_COMEDI_LIBRARY_FILE},
        {{"--device-library=stand-in"}, kLibrary},
        {{"--device-library", kWithoutDac}, kWithoutDac + " (lacks the call DACDirect)"},
    };
    for (const auto &[options, library] : rows) {
        // Copied because the row is const and --version has to be added after the row's own
        // options.
        std::vector<std::string> arguments = options;
        arguments.push_back("--version");
        const e2e::Finished f = run(arguments, env, unset);
        ASSERT_TRUE(f.ended);
        EXPECT_EQ(f.exitCode, 0);
        EXPECT_EQ(f.out, "ring-etest " RING_ETEST_VERSION "\ndevice library: " + library + "\n");
        EXPECT_EQ(f.err, "") << "the i386 build on LD_LIBRARY_PATH was never looked at";
    }
}

TEST(Help, NeedsNoDisplayAndNamesTheOptions)
{
    const e2e::Finished f = run({"--help"}, {}, {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(f.ended);
    EXPECT_EQ(f.exitCode, 0);
    EXPECT_NE(f.out.find("--version"), std::string::npos) << f.out;
    EXPECT_NE(f.out.find("-style NAME"), std::string::npos) << f.out;
    EXPECT_EQ(f.err, "");
}

// The offscreen platform needs no display, so a missing one cannot be what ends the program. Exit
// code 1 also sets this case apart from code 3, given when there is no display. The message names
// the option without its dashes.
TEST(Options, UnknownOptionIsAUsageError)
{
    const e2e::Finished f = run({"--rate", "100"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(f.ended);
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_NE(f.err.find("Unknown option 'rate'"), std::string::npos) << f.err;
}

} // namespace
