#pragma once

#include "vortaq_loader.h"

#include <string>

namespace device {

// What went wrong in a failed load, for a person: the file and the missing call, or the
// loader's reason; one sentence, no line break.
std::string loadFailureText(const VortaqLoad &load);

// One warning per file the loader passed over, naming the file taken instead.
std::vector<std::string> passedOverWarnings(const VortaqLoad &load);

} // namespace device
