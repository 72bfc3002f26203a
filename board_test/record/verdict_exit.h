#pragma once

#include "result.h"

namespace board_test {

// The program's exit status for a board test's verdict: 0 passed, 7 failed, 8 fixture error,
// 2 no device, 130 interrupted.
int exitCodeOf(Verdict verdict);

} // namespace board_test
