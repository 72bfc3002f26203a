#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace viewer {

// One channel's samples between the two cursors, and its sample at each cursor (NaN where a
// cursor stands in a gap).
struct ChannelStats {
    double min = 0;
    double max = 0;
    double mean = 0;
    double rms = 0;
    std::uint64_t count = 0; // samples between the cursors
    double atA = 0;
    double atB = 0;
};

// A figure as the cursor panel shows it and an assistive tool reads it: "Ch 2 RMS", "1.234 V".
struct CursorFigure {
    QString name;
    QString text;
};

// Four significant digits with an SI prefix: "1.234 V", "-12.35 mV", "31.25 kHz"; "-" for a
// value that is not a number.
QString siText(double value, const QString &unit);

// The columns of the per-channel figures, in the order shown.
QStringList channelFigureNames();

// Both cursors' times, dT and 1/dT, then for each channel dV (B minus A), min, max, mean, RMS
// and peak-to-peak between them; a channel with no sample between them shows "-" throughout.
std::vector<CursorFigure> cursorFigures(double aSeconds, double bSeconds,
                                        const std::vector<ChannelStats> &channels,
                                        const QStringList &channelNames);

} // namespace viewer
