// Opening the device library and binding its nine calls: a complete build, builds that each
// lack one call, a file that is not there.
#include "load_report.h"
#include "vortaq_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kBuilds = VORTAQ_BUILDS_DIR;

// Resolves links and dots so that two spellings of one file compare equal. It throws when the file
// does not exist, so it suits only files that the build has made.
std::string canonical(const std::string &path)
{
    return fs::canonical(path).string();
}

// The parameter is the name of the call that the build lacks.
class LibraryWithoutACall : public ::testing::TestWithParam<std::string_view> {};

TEST_P(LibraryWithoutACall, IsRefusedNamingTheCallAndTheFile)
{
    const std::string call(GetParam());
    // The folder's name carries the call, so each name in kCallNames needs a build in a folder
    // "without_" plus that name.
    const std::string file = kBuilds + "/without_" + call + "/libvortaq.so";
    const device::VortaqLoad load = device::loadVortaq(file);
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.missingCall, call);
    EXPECT_EQ(load.file, canonical(file));
    // The loader did open the file and only the binding failed: missingCall and loaderError tell
    // the two kinds of failure apart.
    EXPECT_TRUE(load.loaderError.empty()) << load.loaderError;
    EXPECT_EQ(device::loadFailureText(load),
              "the device library " + canonical(file) + " lacks the call " + call + ".");
}

// Taking the parameters from kCallNames gives a new call its test without a change here. The call
// names also serve as test names, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(NineCalls, LibraryWithoutACall, ::testing::ValuesIn(device::kCallNames),
                         [](const auto &info) { return std::string(info.param); });

TEST(VortaqLoad, CompleteLibraryByNameIsFoundThroughTheRunPathAndBindsEachCall)
{
    // Without a path the library is searched for by name, so the result depends on the run path
    // and the environment of the test program.
    const device::VortaqLoad load = device::loadVortaq();
    // ASSERT, because the library is dereferenced below.
    ASSERT_TRUE(load.ok()) << device::loadFailureText(load);
    EXPECT_EQ(load.file, canonical(VORTAQ_LIBRARY_FILE));
    EXPECT_TRUE(load.missingCall.empty());
    EXPECT_EQ(device::loadFailureText(load), "");

    // Each call reaches its own function: the answers differ from call to call.
    device::DeviceLibrary &library = *load.library;
    constexpr std::uint32_t kNotReady = vortaq::kNotReady, kInvalid = vortaq::kInvalidParameter;
    EXPECT_EQ(library.GetDevices(), 1u) << "one device at index 0";
    EXPECT_EQ(library.CloseDevice(0), 0u);
    // The two DACDirect calls differ in channel and value: 2 is refused and 1 accepted, which
    // shows that the arguments arrive in their places.
    EXPECT_EQ(library.DACDirect(device::TargetDevice, 2, 0), kInvalid) << "no DAC 2";
    EXPECT_EQ(library.DACDirect(device::TargetDevice, 1, 100), 0u);
    std::uint32_t status = 0;
    // No acquisition was started, so this call and the read below answer "not ready".
    EXPECT_EQ(library.ADC_BulkContinuousEnd(device::TargetDevice, &status), kNotReady);
    std::uint32_t scans = 1;
    double volts[16] = {};
    std::uint8_t config[21] = {};
    EXPECT_EQ(library.ADC_ReadData(device::TargetDevice, config, &scans, volts, 0.0), kNotReady);
    const std::uint8_t mask = 0x01;
    const std::uint32_t latch = 0x5A;
    // Mask 0x01 makes port A an output with latch 0x5A; the write and the read that follow rely on
    // this having come first.
    EXPECT_EQ(library.DIO_ConfigureMasked(device::TargetDevice, &mask, nullptr, &latch, 0, 0, 0),
              0u);
    EXPECT_EQ(library.DIO_WriteAll(device::TargetDevice, &latch), 0u);
    std::uint32_t levels = 0;
    EXPECT_EQ(library.DIO_ReadAll(device::TargetDevice, &levels), 0u);
    // Only the low eight bits belong to port A; the levels of the other ports are left out of the
    // comparison.
    EXPECT_EQ(levels & 0xFFu, 0x5Au) << "port A is an output and reads back its latch";
}

TEST(VortaqLoad, MissingFileIsReportedInTheLoadersWords)
{
    const device::VortaqLoad load = device::loadVortaq("/nonexistent/libvortaq.so");
    EXPECT_FALSE(load.ok());
    // No file was opened, so there is none to name; the path appears only in the loader's message.
    EXPECT_TRUE(load.file.empty());
    EXPECT_NE(load.loaderError.find("/nonexistent/libvortaq.so"), std::string::npos)
        << load.loaderError;
    // The sentence uses the library's plain name, even though a full path was asked for.
    EXPECT_EQ(device::loadFailureText(load),
              "the device library libvortaq.so cannot be loaded: " + load.loaderError + ".");
}

TEST(VortaqLoad, OtherArchitectureFirstOnTheSearchPathIsPassedOverAndNamed)
{
    // GTEST_SKIP returns from the test, so nothing below runs without the 32-bit file.
    if (!RT_HAVE_M32)
        GTEST_SKIP() << "no 32-bit build of the stand-in (needs g++-multilib)";
    const std::string i386 = canonical(kBuilds + "/i386/libvortaq.so");
    const device::VortaqLoad load = device::loadVortaq();
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load.file, canonical(VORTAQ_LIBRARY_FILE)) << "the loader skipped it silently";
    // ASSERT guards the element access below, and a size of one also rules out that the library in
    // use is listed.
    ASSERT_EQ(load.passedOver.size(), 1u) << "LD_LIBRARY_PATH holds the 32-bit build";
    // Both sides are made canonical because the recorded path may be spelled as the search list
    // has it.
    EXPECT_EQ(canonical(load.passedOver[0].file), i386);
    EXPECT_EQ(load.passedOver[0].reason, "built for 32-bit i386, this program is 64-bit x86-64");
    const std::vector<std::string> warnings = device::passedOverWarnings(load);
    ASSERT_EQ(warnings.size(), 1u);
    // The warning repeats the recorded path as it stands, so it is compared without making it
    // canonical.
    EXPECT_EQ(warnings[0], "passed over " + load.passedOver[0].file + " (" +
                               load.passedOver[0].reason + "); using " + load.file + ".");
}

} // namespace
