#pragma once

// How the window program ends, for scripts that start it.
namespace exit_code {
inline constexpr int kClosed = 0;        // the window was closed, or --help / --version
inline constexpr int kUsage = 1;         // an unknown option or argument
inline constexpr int kDeviceLibrary = 2; // the device library cannot be loaded or lacks a call
inline constexpr int kNoDisplay = 3;     // no display to open the window on
} // namespace exit_code
