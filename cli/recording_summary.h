#pragma once

#include "cli_environment.h"
#include "recording_view.h"

#include <QString>

namespace cli {

// The summary of an open recording as the twin prints it: a table, or one JSON object a line.
QString recordingSummaryText(recorder::RecordingView &view, bool json);

// --summary RECORDING: describes the recording on stdout. Exit 0, or 5 with one line naming the
// file when it cannot be read, as the other file commands do.
int describeRecording(const QString &recording, bool json, Environment &env);

} // namespace cli
