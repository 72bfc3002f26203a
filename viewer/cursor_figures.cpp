/*
 * Turns the cursor times and per-channel statistics into named, formatted figures. cursorFigures
 * puts the four time figures first, then one group for each channel, and passes its numbers
 * through siText so that they share one format. The names are the keys by which the panel finds
 * its labels, so both sides must build them alike.
 */
#include "cursor_figures.h"

#include <array>
#include <cmath>

namespace viewer {

QString siText(double value, const QString &unit)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    static const std::array<std::pair<double, const char *>, 7> prefixes{
        {{1e9, "G"}, {1e6, "M"}, {1e3, "k"}, {1, ""}, {1e-3, "m"}, {1e-6, "\u00b5"}, {1e-9, "n"}}};
    const double size = std::fabs(value);
    // A value too small for every prefix stays in the last one: 2e-12 reads 0.002 n. Zero would
    // land there too, so it is given no prefix.
    auto chosen = prefixes.back();
    if (size == 0)
        chosen = {1, ""};
    // The factor moves up a value that would round to 1000: 999.96 becomes 1.000 k, not 1000.0.
    for (const auto &p : prefixes)
        if (size != 0 && size >= p.first * 0.99995) {
            chosen = p;
            break;
        }
    const double scaled = value / chosen.first;
    // The limits sit where rounding adds a digit, so 9.9996 takes two decimals and reads 10.00,
    // not 10.000.
    const double digits = std::fabs(scaled) < 9.9995 ? 3 : std::fabs(scaled) < 99.995 ? 2 : 1;
    return QString::number(scaled, 'f', int(digits)) + QLatin1Char(' ') +
           QString::fromUtf8(chosen.second) + unit;
}

// cursorFigures pairs these with its values by index, so the order and number here must match the
// array there.
QStringList channelFigureNames()
{
    return {QStringLiteral("dV"),   QStringLiteral("min"), QStringLiteral("max"),
            QStringLiteral("mean"), QStringLiteral("RMS"), QStringLiteral("p-p")};
}

std::vector<CursorFigure> cursorFigures(double aSeconds, double bSeconds,
                                        const std::vector<ChannelStats> &channels,
                                        const QStringList &channelNames)
{
    const QString volts = QStringLiteral("V");
    const double dt = bSeconds - aSeconds;
    std::vector<CursorFigure> out{
        {QStringLiteral("Cursor A"), siText(aSeconds, QStringLiteral("s"))},
        {QStringLiteral("Cursor B"), siText(bSeconds, QStringLiteral("s"))},
        {QStringLiteral("dT"), siText(dt, QStringLiteral("s"))},
        {QStringLiteral("1/dT"),
         dt == 0 ? QStringLiteral("-") : siText(1 / dt, QStringLiteral("Hz"))}};
    const QStringList names = channelFigureNames();
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const ChannelStats &s = channels[c];
        const QString channel = c < std::size_t(channelNames.size())
                                    ? channelNames[qsizetype(c)]
                                    : QStringLiteral("Ch %1").arg(c);
        // With no samples the statistics mean nothing, so NaN makes siText show "-". dV turns NaN
        // by itself when the sample at either cursor is NaN.
        const bool any = s.count > 0;
        const double nan = std::nan("");
        const double values[] = {s.atB - s.atA,      any ? s.min : nan, any ? s.max : nan,
                                 any ? s.mean : nan, any ? s.rms : nan, any ? s.max - s.min : nan};
        for (qsizetype i = 0; i < names.size(); ++i)
            out.push_back({channel + QLatin1Char(' ') + names[i], siText(values[i], volts)});
    }
    return out;
}

} // namespace viewer
