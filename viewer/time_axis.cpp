/*
 * Places the ticks of a time axis and writes their labels. timeTicks gets a round step from
 * tickStep, then labels each multiple of it through timeText, which takes its decimals from the
 * same step so that neighbouring labels differ. Labels show seconds, or the time of day when a
 * wall-clock start is given.
 */
#include "time_axis.h"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

int decimalsFor(double step)
{
    // A step of 0.05 gives 1.3, so 2 decimals; the 1e-9 keeps 0.01 at 2 if the logarithm comes out
    // slightly high. Steps of 1 or more need none.
    return std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 9);
}

} // namespace

double tickStep(double seconds, double pixels, double minGapPixels)
{
    if (!(seconds > 0) || !(pixels > 0))
        return 1;
    // 10 s over 800 pixels with a gap of 100 needs at least 1.25 s, so the step becomes 2.
    const double least = seconds * minGapPixels / pixels;
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= least)
            return m * power;
    return 10 * power;
}

QString timeText(double seconds, double step, const std::optional<QDateTime> &wallStart)
{
    const int decimals = decimalsFor(step);
    if (!wallStart)
        return QString::number(seconds, 'f', decimals) + QStringLiteral(" s");
    // From the start's whole second, so that its milliseconds carry into the fraction.
    const QTime startTime = wallStart->time();
    const double scale = std::pow(10.0, decimals);
    // Rounding comes before the split into second and fraction: 1.97 at one decimal becomes 2.0
    // and moves on to the next second, where splitting first would show second 1 with ".0".
    const double sinceSecond = std::round((seconds + startTime.msec() / 1000.0) * scale) / scale;
    const double whole = std::floor(sinceSecond);
    const QDateTime at = wallStart->addMSecs(-startTime.msec()).addSecs(qint64(whole));
    seconds = sinceSecond;
    QString text = at.toString(QStringLiteral("HH:mm:ss"));
    if (decimals > 0) {
        const QString fraction = QString::number(seconds - whole, 'f', decimals);
        text += fraction.mid(fraction.indexOf(QLatin1Char('.')));
    }
    return text;
}

std::vector<TimeTick> timeTicks(double from, double to, double pixels,
                                const std::optional<QDateTime> &wallStart, double minGapPixels)
{
    std::vector<TimeTick> ticks;
    if (!(to > from))
        return ticks;
    const double step = tickStep(to - from, pixels, minGapPixels);
    // Multiplying k by the step avoids the error that repeated adding builds up. From 3 with step
    // 2 the first tick is 4, and the size limit bounds the loop.
    for (double k = std::ceil(from / step); k * step <= to && ticks.size() < 1000; ++k)
        ticks.push_back({k * step, timeText(k * step, step, wallStart)});
    return ticks;
}

} // namespace viewer
