// Which file of a library the loader uses and which it passed over, told from the files
// themselves and the loader's own search list.
#include "library_location.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both paths rest on macros that must be defined as string literals when this is compiled.
const std::string kLibrary = VORTAQ_LIBRARY_FILE;
const std::string kI386 = std::string(VORTAQ_BUILDS_DIR) + "/i386/libvortaq.so";

// A fresh folder with sub-folders "elf" (the build's library), "text" (a text file of the same
// name), "i386" (the 32-bit build, when there is one) and "none" (empty).
class Folders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("library_location_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char *sub : {"elf", "text", "i386", "none"})
            fs::create_directories(root / sub);
        fs::copy_file(kLibrary, root / "elf/libvortaq.so");
        // A linker script: it has the library's name and means something to the linker, but the
        // run-time loader needs an ELF file.
        std::ofstream(root / "text/libvortaq.so") << "INPUT(-lvortaq)\n";
        // Without a 32-bit build the i386 folder stays empty, and the tests that need the file
        // check the same flag.
        if (RT_HAVE_M32)
            fs::copy_file(kI386, root / "i386/libvortaq.so");
    }
    // Runs after a failed test as well, so the folders do not pile up.
    void TearDown() override { fs::remove_all(root); }

    std::string dir(const char *sub) const { return (root / sub).string(); }
    std::string file(const char *sub) const { return (root / sub / "libvortaq.so").string(); }

    fs::path root;
};

// Keeps the files in the order of the list and drops the reasons, so that the tests can compare
// order and content at once.
std::vector<std::string> files(const std::vector<device::PassedOver> &list)
{
    std::vector<std::string> out;
    for (const auto &p : list)
        out.push_back(p.file);
    return out;
}

TEST_F(Folders, OnlyFilesBeforeTheOneInUseArePassedOver)
{
    const std::string inUse = file("elf");
    // "none" holds no such file and adds nothing, "text" comes before the file in use and is
    // listed, and the search ends at "elf".
    EXPECT_EQ(
        files(device::passedOver({dir("none"), dir("text"), dir("elf")}, "libvortaq.so", inUse)),
        std::vector<std::string>{file("text")});
    EXPECT_TRUE(device::passedOver({dir("elf"), dir("text")}, "libvortaq.so", inUse).empty());
    EXPECT_EQ(files(device::passedOver({dir("text"), dir("none")}, "libvortaq.so", "")),
              std::vector<std::string>{file("text")})
        << "nothing in use: every file found was passed over";
}

TEST_F(Folders, TheFileInUseIsRecognisedThroughAnotherPath)
{
    // The same file spelled differently: comparing the strings would miss it and report both
    // folders. "none" has to exist for the ".." to resolve.
    const std::string roundabout = dir("none") + "/../elf/libvortaq.so";
    EXPECT_TRUE(device::passedOver({dir("elf"), dir("text")}, "libvortaq.so", roundabout).empty());
}

TEST_F(Folders, ReasonsComeFromTheFile)
{
    // An empty reason means that nothing speaks against loading the file.
    EXPECT_EQ(device::whyNotLoadable(file("elf")), "");
    EXPECT_EQ(device::whyNotLoadable(file("text")), "not an ELF shared object, or not readable");
    EXPECT_EQ(device::whyNotLoadable(dir("none")), "not a regular file");
    // A path with no file behind it gets the same reason as the folder above.
    EXPECT_EQ(device::whyNotLoadable(file("none")), "not a regular file");
    if (RT_HAVE_M32) {
        EXPECT_EQ(device::whyNotLoadable(file("i386")),
                  "built for 32-bit i386, this program is 64-bit x86-64");
    }
}

TEST(LoadedFile, NamesTheFileBehindAHandle)
{
    void *handle = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // The handle must still be open here, and the expected path has its symbolic links resolved.
    EXPECT_EQ(device::loadedFile(handle), fs::canonical(kLibrary).string());
    dlclose(handle);
    EXPECT_EQ(device::loadedFile(nullptr), "");
}

TEST(SearchPath, IsTheLoadersOrderWithTheRunPathExpanded)
{
    const std::vector<std::string> path = device::librarySearchPath();
    const std::string runPath = fs::path(kLibrary).parent_path().string();
    // Gives the folder's position, or the size of the list when it is absent; a position below the
    // size therefore means that the folder was found.
    const auto at = [&](const std::string &folder) {
        return std::find(path.begin(), path.end(), folder) - path.begin();
    };
    ASSERT_LT(at(runPath), std::ptrdiff_t(path.size())) << "the run path's $ORIGIN, expanded";
    if (RT_HAVE_M32) {
        // The loader searches LD_LIBRARY_PATH before a RUNPATH, so this expects an environment
        // that names the 32-bit folder first.
        EXPECT_EQ(at(fs::path(kI386).parent_path().string()), 0) << "LD_LIBRARY_PATH first";
    }
    EXPECT_LT(at(runPath), at("/usr/lib")) << "the system folders last";
}

} // namespace
