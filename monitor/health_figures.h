#pragma once

#include "bucket.h"
#include "counting_library.h"
#include "stream_health.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace monitor {

// One figure as the monitor shows it and names it to assistive technology.
struct Figure {
    QString name;
    QString value;
    int lines = 1; // the lines its value may need
};

// The health of a run (the monitor's rows of acquisition::healthFigureTable()) and the failing
// results of every device call since its start, in the order shown; `calls` is null when the
// library is not counted.
std::vector<Figure> healthFigures(const acquisition::StreamHealth &health,
                                  const device::CountingLibrary::StartTally *calls);

QString failuresText(const device::CountingLibrary::Counts &failures);
QString startClosesText(std::uint64_t closesWithoutDevice);
QString gapCauseText(acquisition::GapCause cause);

// Minimum, maximum, mean, RMS and peak-to-peak in millivolts; "-" where there are no samples.
QStringList channelFigures(const Bucket &total);

} // namespace monitor
