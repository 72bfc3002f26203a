#pragma once

#include "device_library.h"

#include <QString>

namespace cli {

// "87 (invalid parameter)": a library result code with what it means.
QString resultCodeText(device::Result code);

} // namespace cli
