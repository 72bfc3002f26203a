#pragma once

#include <vortaq/calls.h>
#include <vortaq/vortaq.h>

namespace device {

// The nine entry points of a device library, as bound by name at start-up, each under the name
// of its call.
struct VortaqCalls {
#define VORTAQ_CALL_POINTER(call, exported) decltype(&::exported) call = nullptr;
    VORTAQ_CALLS(VORTAQ_CALL_POINTER)
#undef VORTAQ_CALL_POINTER
};

// The library file the program looks for, by name, on the loader's search path.
inline constexpr const char *kVortaqFileName = "libvortaq.so";

} // namespace device
