#pragma once

#include "h5_handle.h"

namespace recorder {

// The in-memory (and file) compound types of the recording's tables.
H5Type readRowType();
H5Type gapRowType();
H5Type inexactRowType();
H5Type utf8StringType();

} // namespace recorder
