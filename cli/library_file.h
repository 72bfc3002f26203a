#pragma once

#include <QString>

namespace cli {

// The file of the device library that this process calls, as the dynamic linker loaded it.
QString deviceLibraryFile();

} // namespace cli
