// The one list of the nine calls: names both ways, and the same names each build's linker
// version script exports.
#include <vortaq/calls.h>
#include <vortaq/vortaq.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace vortaq {
namespace {

// Holds the list of calls against the functions vortaq.h declares, at compile time, and against
// the exports of two linker version scripts, at run time. globalsOfVersionScript reads a script as
// text, and its names are compared with the list as vectors, so a name added, dropped or moved in
// a script alone fails.
static_assert(callOf("ADC_ReadData") == Call::ADC_ReadData);
static_assert(kCallCount == 9);
// Each listed name is a function that vortaq.h declares.
#define VORTAQ_DECLARED(call, exported) static_assert(std::is_function_v<decltype(::exported)>);
// decltype does not compile for an undeclared name, and is_function_v refuses a variable or a
// function pointer.
VORTAQ_CALLS(VORTAQ_DECLARED)
#undef VORTAQ_DECLARED

TEST(CallNamesTest, EveryCallIsFoundByItsExportedName)
{
    for (const std::string_view name : kCallNames) {
        const auto call = callNamed(name);
        ASSERT_TRUE(call) << name;
        EXPECT_EQ(nameOf(*call), name);
    }
    // Near misses: the lookup must match the whole name and its case.
    for (const char *unknown : {"", "ADC_ReadDat", "adc_readdata", "VORTAQ_Test_Reset"})
        EXPECT_FALSE(callNamed(unknown)) << unknown;
}

// The names between "global:" and "local:" of the linker's version script.
std::vector<std::string> globalsOfVersionScript(const std::string &path)
{
    // A file that cannot be read gives an empty text, so no labels and no names, which cannot
    // equal the nine listed.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    const auto global = script.find("global:");
    const auto local = script.find("local:");
    if (global == std::string::npos || local == std::string::npos || local < global)
        return {};
    // 7 is the length of "global:", so the section starts right after the label and ends before
    // "local:".
    const std::string section = script.substr(global + 7, local - global - 7);
    const std::regex name(R"(([A-Za-z_]\w*)\s*;)");
    std::vector<std::string> names;
    for (std::sregex_iterator i(section.begin(), section.end(), name), end; i != end; ++i)
        names.push_back((*i)[1]);
    return names;
}

TEST(CallNamesTest, TheListIsTheDeviceInterfaceTheLibraryExports)
{
    std::vector<std::string> interface;
    for (const std::string &name : globalsOfVersionScript(VORTAQ_MAP_PATH))
        if (!name.starts_with("VORTAQ_Test_"))
            interface.push_back(name);
    const std::vector<std::string> listed(kCallNames.begin(), kCallNames.end());
    EXPECT_EQ(interface, listed) << "in the order of vortaq.h";
}

TEST(CallNamesTest, TheComediBuildExportsTheSameListAndNothingElse)
{
    const std::vector<std::string> listed(kCallNames.begin(), kCallNames.end());
    EXPECT_EQ(globalsOfVersionScript(COMEDI_MAP_PATH), listed) << "in the order of vortaq.h";
}

} // namespace
} // namespace vortaq
