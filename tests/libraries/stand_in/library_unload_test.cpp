// Loading the library by name at run time: unloading or exiting with a run on is clean.
#include "library_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace vortaq::testing {
namespace {

using StartRing = uint32_t (*)(uint32_t, uint8_t *, uint32_t *, const char *, double *, uint32_t,
                               uint32_t);
using ReadData = uint32_t (*)(uint32_t, uint8_t *, uint32_t *, double *, double);

// Loads the library by path at run time and looks up the start and read functions, so that the
// tests can unload it, load it again or exit while a run is on. If loading fails, both pointers
// are null, and the tests check them before calling. There is no destructor: whoever creates one
// must call dlclose, which lets a test choose the moment of unloading. A fresh load reads its
// environment variables at the first call, so they are set before that and removed after it.
struct Library {
    // Must stay the first member: members are initialised in order of declaration, and the two
    // lookups below use it.
    void *handle = dlopen(VORTAQ_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    StartRing start =
        handle ? reinterpret_cast<StartRing>(dlsym(handle, "ADC_FullStartRing")) : nullptr;
    ReadData read = handle ? reinterpret_cast<ReadData>(dlsym(handle, "ADC_ReadData")) : nullptr;
};

uint32_t startRun(const Library &library, std::array<uint8_t, 21> &block, double hz)
{
    uint32_t size = 21;
    // hz is a by-value parameter, so the real rate written back never reaches the caller.
    return library.start(kFirstDevice, block.data(), &size, ":NONE:", &hz, 0x4000000, 5);
}

TEST(LibraryUnloadTest, UnloadsWithARunOnAndComesBackFresh)
{
    auto block = programBlock(8);
    {
        const Library library;
        ASSERT_TRUE(library.start && library.read) << dlerror();
        ASSERT_EQ(startRun(library, block, 25000), 0u);
        // The run is deliberately not ended first, so the library has to stop it while unloading.
        ASSERT_EQ(dlclose(library.handle), 0);
    }
    // RTLD_NOLOAD loads nothing and gives null unless the library is still in the process.
    EXPECT_EQ(dlopen(VORTAQ_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded";
    const Library again;
    ASSERT_TRUE(again.start);
    // A start during a run is refused, so 0 here means the new load began without the old run.
    EXPECT_EQ(startRun(again, block, 25000), 0u) << "the old run survived the unload";
    dlclose(again.handle);
}

TEST(LibraryUnloadTest, AFreshLoadReadsTheRingLimitAtItsFirstCall)
{
    setenv("VORTAQ_TEST_RING_SCANS", "100", 1);
    const Library library;
    ASSERT_TRUE(library.start && library.read) << dlerror();
    auto block = programBlock(2);
    const uint32_t started = startRun(library, block, 1000);
    // Removed before the result is checked, because a failing ASSERT returns at once and would
    // leave the limit set for later tests.
    unsetenv("VORTAQ_TEST_RING_SCANS");
    ASSERT_EQ(started, 0u);
    std::vector<double> volts(101 * 3);
    uint32_t scans = 101;
    // One scan more than the ring of 100 holds is refused with 87, which shows that the limit was
    // read.
    EXPECT_EQ(library.read(kFirstDevice, block.data(), &scans, volts.data(), 0.4), 87u);
    scans = 60; // 40 ms to spare before the ring of 100 overruns
    EXPECT_EQ(library.read(kFirstDevice, block.data(), &scans, volts.data(), 0.4), 0u);
    dlclose(library.handle);
}

TEST(LibraryUnloadTest, AFreshLoadReadsTheImperfectionsAtItsFirstCall)
{
    setenv("VORTAQ_IMPERFECTIONS", "in0.offset=5", 1);
    const Library library;
    ASSERT_TRUE(library.start && library.read) << dlerror();
    auto block = programBlock(0);
    const uint32_t started = startRun(library, block, 1000);
    unsetenv("VORTAQ_IMPERFECTIONS");
    ASSERT_EQ(started, 0u);
    // A filler that differs from the expected reading, so a read that wrote nothing would fail.
    double volts = 99;
    uint32_t scans = 1;
    EXPECT_EQ(library.read(kFirstDevice, block.data(), &scans, &volts, 0.4), 0u);
    EXPECT_EQ(sawtoothStep(volts), 32768 + 5) << "0 V from DAC 0 and 5 LSB of offset";
    dlclose(library.handle);
}

TEST(LibraryUnloadDeathTest, ExitsCleanlyWithARunOnAndAReadWaiting)
{
    // In this style the child process runs the test binary afresh instead of going on from a fork,
    // which suits a test that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const Library library;
            auto block = programBlock(8);
            if (startRun(library, block, 360) != 0)
                std::exit(3);
            std::thread([&library, block]() mutable {
                std::vector<double> volts(5000 * 9);
                // At 360 Hz, 5000 scans take nearly 14 seconds, so the read cannot finish before
                // the exit. std::exit does not unwind the block, so library, captured by
                // reference, is not destroyed under the thread.
                uint32_t scans = 5000;
                library.read(kFirstDevice, block.data(), &scans, volts.data(), 0.4);
            }).detach();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace vortaq::testing
