#pragma once

#include "device_library.h"

#include <QString>

namespace device {

// "87 (invalid parameter)": a library result code with what it means.
QString resultCodeText(Result code);

} // namespace device
