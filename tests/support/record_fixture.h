#pragma once

#include "result.h"

#include <ostream>

namespace board_test {

// A hand-made record: a passed loopback step with raw blocks and curves, a noise step the
// fixture stopped (with a measurement that is not a number), and a histogram step not run.
// Its strings hold characters that JSON, XML and HDF5 names must carry or escape.
BoardTestResult sampleResult();

// The label with markup characters, and the fixture error with a control character.
inline const QString kMarkupLabel = QStringLiteral("output 0 -> input 0 <&\">");
inline const QString kFixtureError = QStringLiteral("no signal on input 3: \"<&>\"\x01 end");

} // namespace board_test

// Readable failures: QString lives in the global namespace, where gtest looks for it.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
