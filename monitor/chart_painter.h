#pragma once

#include "decimation.h"

#include <QColor>
#include <QFont>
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

// Draws one strip per channel of `view`, its names and volts scales, and the device-time axis,
// over every pixel of `size`.
void paintChart(QPainter &painter, QSize size, const ChartView &view, const QStringList &names,
                const ChartStyle &style);

} // namespace monitor
