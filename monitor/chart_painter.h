#pragma once

#include "decimation.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QStringList>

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

// Draws one strip per channel of a view, its names and volts scales, and the device-time axis,
// over every pixel of the size given. The traces are set pixel by pixel into an image kept
// between paints, and the labels are drawn again only when their texts change: a refresh at
// the start-up values stays well under a millisecond.
class ChartPainter {
public:
    void paint(QPainter &painter, QSize size, const ChartView &view, const QStringList &names,
               const ChartStyle &style);

private:
    void drawTraces(const ChartView &view, const ChartStyle &style);
    void drawLabels(const ChartView &view, const QStringList &names, const ChartStyle &style);

    QImage plot_;
    QImage labels_;
    QStringList labelTexts_; // what labels_ shows
};

// The same, once, without keeping anything.
void paintChart(QPainter &painter, QSize size, const ChartView &view, const QStringList &names,
                const ChartStyle &style);

} // namespace monitor
