#pragma once

#include "device_library.h"

namespace device {

// What a result code of the device library means, in a few words.
constexpr const char *resultMeaning(Result code)
{
    switch (code) {
    case 0:
        return "success";
    case 21:
        return "not ready: no run on";
    case 50:
        return "not supported: the board has no such I/O";
    case 87:
        return "invalid parameter";
    case 111:
        return "ring overrun";
    case 170:
        return "busy: a run is already on";
    case 1167:
        return "no such device";
    case 1460:
        return "time-out";
    default:
        return "unknown code";
    }
}

} // namespace device
