#pragma once

#include "result.h"

#include <QString>

#include <optional>

namespace board_test {

// Writes the steps' raw samples and curves to an HDF5 file at `path`:
//   /                      attributes recordVersion, serial, planName, planSha256, verdict,
//                          verdictReason, startTime, endTime, programVersion, libraryFile
//   /steps/NN_<kind>       attributes name, kind, outcome, fixtureError, seconds
//     <block>              float32, scans x channels (1-D for one channel); rateHz, channels
//     curves/<curve>/x, y  float64; the group has xUnits, yUnits
// The file is written beside as <path>.part and renamed when complete, so that a failed write
// leaves nothing at `path`. Returns the reason when it failed.
std::optional<QString> writeRawFile(const QString &path, const BoardTestResult &r);

} // namespace board_test
