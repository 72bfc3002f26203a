#pragma once

#include "recording_fixture.h"

#include <string>
#include <vector>

namespace recorder_test {

// Runs one check of tests/support/check_recording.py with Debian's python3 (which has h5py),
// its errors in `folder`; "" when it holds, else its reason.
std::string checkRecording(const TempFolder &folder, std::vector<std::string> args);

} // namespace recorder_test
