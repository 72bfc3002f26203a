#include "result_code_text.h"

namespace cli {
namespace {

const char *meaning(device::Result code)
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

} // namespace

QString resultCodeText(device::Result code)
{
    return QStringLiteral("%1 (%2)").arg(code).arg(QLatin1String(meaning(code)));
}

} // namespace cli
