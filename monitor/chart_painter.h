#pragma once

#include "chart_geometry.h"
#include "decimation.h"
#include "text_stamps.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QStringList>

#include <vector>

class QPainter;

namespace monitor {

struct ChartStyle {
    QColor background = Qt::white;
    QColor ink = Qt::black;
    QColor grid = QColor(200, 200, 200);
    QColor lost = QColor(255, 190, 190);      // scans that never arrived
    QColor nonFinite = QColor(255, 215, 140); // NaN or infinite samples
    QFont font;
};

// What bringing the picture up to a view changed.
struct ChartChange {
    bool whole = true;
    int scrolled = 0; // pixels the plot moved left, before `redrawn` was drawn
    QRegion redrawn;  // in the picture's coordinates
};

// Keeps a picture of the chart: one strip per channel with its name and volts scale, and the
// device-time axis. A view that follows the one drawn, on the same scales, moves the plot left
// by the columns it moved and draws only the new ones, so a display need receive no more. The
// plot is kept as a ring of pixel columns, so moving it copies nothing.
class ChartPainter {
public:
    ChartChange update(QSize size, const ChartView &view, const QStringList &names,
                       const ChartStyle &style);
    // Draws the part `area` of the picture at the same place.
    void paint(QPainter &painter, const QRect &area) const;
    // Copies the part `area` of the picture into `target`, moved by `shift`.
    void copyTo(QImage &target, QPoint shift, const QRect &area) const;
    QSize size() const { return frame_.size(); }
    const QImage &frame() const { return frame_; }

private:
    bool follows(QSize size, const ChartView &view, const QStringList &names,
                 const ChartStyle &style) const;
    VoltRange rangeFor(const Bucket &total, std::size_t strip) const;
    void drawWhole(const ChartView &view, const QStringList &names, const ChartStyle &style);
    void drawStrip(const ChartView &view, int index, int from, const ChartStyle &style);
    void fillBelowStrips(int count, int from, const ChartStyle &style);
    void fillColumns(int y, int from, QRgb colour);
    void drawLabel(QPainter &p, const ChartView &view, const QStringList &names, int index,
                   const ChartStyle &style);
    void drawAxis(QPainter &p, const ChartView &view, const ChartStyle &style);
    QRegion putTimes(const ChartView &view, const ChartStyle &style);
    // The plot's parts of `area`, as (place in the plot ring, place in the picture).
    std::vector<std::pair<QRect, QPoint>> plotPieces(const QRect &area) const;

    QImage frame_; // the whole picture but the plot: labels and axis
    QImage plot_;  // column x of the plot is column (x + plotFirst_) % width here
    int plotFirst_ = 0;
    // What the picture shows.
    QStringList names_;
    std::vector<VoltRange> ranges_;
    std::int64_t lastColumn_ = -1;
    std::uint64_t storeResets_ = 0;
    QStringList times_; // the axis's first and last time
    QRect timeBoxes_[2];
    TextStamps stamps_;
    QColor background_, ink_;
    QFont font_;
};

// The chart of a view, drawn once, without keeping anything.
void paintChart(QPainter &painter, QSize size, const ChartView &view, const QStringList &names,
                const ChartStyle &style);

} // namespace monitor
