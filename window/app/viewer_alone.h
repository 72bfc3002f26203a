#pragma once

#include <QString>

// `ring-etest --view [FILE]`: the recording viewer alone, without the main window or a device
// library; runs the event loop until it is closed and returns the exit code.
int runViewerAlone(const QString &file);
