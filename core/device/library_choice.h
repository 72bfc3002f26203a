#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which device library file a program opens when the user names one.
namespace device {

inline constexpr std::string_view kDeviceLibraryOption = "--device-library";

// The file for a --device-library value: "stand-in" and "comedi" name the two builds that ship,
// beside the program in the build tree or in the private library folder once installed; any
// other value is a file, from the working folder when relative. Empty for an empty value.
std::string libraryFileFor(std::string_view value);

// The library the program opens: the named one, or libvortaq.so through the ordinary search.
std::string libraryToOpen(const std::optional<std::string> &value);

// The value given to --device-library among the arguments (the last, as parsers take it); an
// empty string when it has none.
std::optional<std::string> deviceLibraryArgument(const std::vector<std::string> &arguments);

} // namespace device
