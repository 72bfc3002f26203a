#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace viewer {

// The time axis under the traces: seconds since the recording's start, or the wall clock from
// its start time.
struct TimeTick {
    double seconds = 0;
    QString text;
};

// A step of 1, 2 or 5 times a power of ten, so that ticks stand at least `minGap` apart over
// `seconds` drawn on `pixels`.
double tickStep(double seconds, double pixels, double minGapPixels);

// The ticks from `from` to `to` seconds; with `wallStart`, labelled with the time of day.
std::vector<TimeTick> timeTicks(double from, double to, double pixels,
                                const std::optional<QDateTime> &wallStart,
                                double minGapPixels = 110);

// A time given with as many decimals as `step` needs: "12.5 s", or "14:03:07.25" with a start.
QString timeText(double seconds, double step, const std::optional<QDateTime> &wallStart);

} // namespace viewer
