#pragma once

#include "time_axis.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace viewer {

// The extent of a channel's samples in one pixel column; NaN bounds where it has none.
struct ColumnExtent {
    float min = 0;
    float max = 0;
    bool empty() const { return !(min <= max); }
};

struct VoltRange {
    double lo = -1;
    double hi = 1;
    bool operator==(const VoltRange &) const = default;
};

// The columns' extent with a margin, never empty; the fallback when there is no sample.
VoltRange fittedRange(const std::vector<ColumnExtent> &columns, const std::vector<float> &samples,
                      VoltRange fallback);

struct ChannelTrace {
    QString name;
    VoltRange range;
    std::vector<ColumnExtent> columns; // one per pixel column, when drawn as columns
    std::vector<float> samples;        // when drawn as samples, at TraceScene::sampleX; NaN
                                       // breaks the line
};

// A stretch of the plot drawn as a gap, with its cause ("overrun", ...).
struct GapBand {
    double fromX = 0;
    double toX = 0;
    QString cause;
};

struct MarkerFlag {
    double x = 0;
    QString note;
};

// Everything one frame of the trace view draws, already in pixels of the plot.
struct TraceScene {
    int plotWidth = 0;
    std::vector<ChannelTrace> channels;
    bool samples = false;
    std::vector<double> sampleX; // x of each of channels[].samples
    double pixelsPerSample = 1;
    std::vector<GapBand> gaps;
    std::vector<TimeTick> ticks; // their seconds already turned into x below
    std::vector<double> tickX;
    std::optional<double> cursorA, cursorB;
    bool cursorBActive = false;
    std::vector<MarkerFlag> markers;
    QString note; // a line over the plot, e.g. while a summary is built
};

} // namespace viewer
