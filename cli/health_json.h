#pragma once

#include "run_report.h"
#include "stream_health.h"

#include <QJsonObject>

namespace cli {

// The stream's health at `seconds` since the start, as written once a second.
QJsonObject healthObject(const acquisition::StreamHealth &health, double seconds);
// The final object: settings, real rate, counters, backlog, gaps, delays, library, verdict.
QJsonObject summaryObject(const RunReport &report);
// One object as one line.
QByteArray jsonLine(const QJsonObject &object);

} // namespace cli
