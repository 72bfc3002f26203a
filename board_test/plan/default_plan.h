#pragma once

#include <QByteArray>

namespace board_test {

// The plan that runs when none is given: a good board like the stand-in passes it with margin,
// with no wiring beyond its own (outputs looped back to inputs 0 and 1, sines on 3 and up).
// The histogram step is there but off: it needs an outside signal and minutes.
QByteArray defaultPlanJson();

} // namespace board_test
