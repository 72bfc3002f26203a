#include "library_choice.h"

#include "vortaq_calls.h"

#include <filesystem>
#include <system_error>

namespace device {
namespace {

namespace fs = std::filesystem;

// The build tree keeps a build's library in the program's folder, an installation in the private
// folder beside the system's libraries; the comedi build sits in a folder of its own in both.
fs::path shippedLibrary(const fs::path &subfolder)
{
    std::error_code error;
    const fs::path programFolder = fs::read_symlink("/proc/self/exe", error).parent_path();
    const fs::path beside = programFolder / subfolder / kVortaqFileName;
    const fs::path installed =
        programFolder / ".." / RING_ETEST_PRIVATE_LIBDIR / subfolder / kVortaqFileName;
    if (fs::exists(beside, error))
        return beside;
    return installed.lexically_normal();
}

} // namespace

std::string libraryFileFor(std::string_view value)
{
    if (value.empty())
        return {};
    if (value == "stand-in")
        return shippedLibrary({}).string();
    if (value == "comedi")
        return shippedLibrary("comedi").string();
    std::error_code error;
    const fs::path file = fs::absolute(fs::path(value), error);
    return error ? std::string(value) : file.string();
}

std::string libraryToOpen(const std::optional<std::string> &value)
{
    return value ? libraryFileFor(*value) : std::string(kVortaqFileName);
}

std::optional<std::string> deviceLibraryArgument(const std::vector<std::string> &arguments)
{
    const std::string withValue = std::string(kDeviceLibraryOption) + "=";
    std::optional<std::string> found;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        if (a == "--")
            break;
        if (a == kDeviceLibraryOption)
            found = i + 1 < arguments.size() ? arguments[++i] : std::string();
        else if (a.rfind(withValue, 0) == 0)
            found = a.substr(withValue.size());
    }
    return found;
}

} // namespace device
