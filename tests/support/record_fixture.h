#pragma once

#include "result.h"

#include <optional>
#include <ostream>
#include <vector>

namespace board_test {

// A measurement with its outcome judged against its limit.
Measurement judgedMeasurement(const char *name, const QString &label, const char *units,
                              double value, std::optional<Limit> limit);

// A record of `steps` run from a plan of that name on board SN-0042 from 10:00:00 on
// 1 May 2024 to `endTime`, its verdict theirs, "a step could not measure" its reason.
BoardTestResult recordOf(const QString &planName, const QString &libraryFile,
                         const QString &endTime, std::vector<StepResult> steps);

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
