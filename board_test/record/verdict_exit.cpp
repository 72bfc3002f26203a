#include "verdict_exit.h"

namespace board_test {

int exitCodeOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Passed:
        return 0;
    case Verdict::Failed:
        return 7;
    case Verdict::FixtureError:
        return 8;
    case Verdict::NoDevice:
        return 2;
    case Verdict::Interrupted:
        return 130;
    }
    return 8; // an unknown verdict is not a pass
}

} // namespace board_test
