#pragma once

#include "trace_scene.h"

#include <QColor>
#include <QFont>
#include <QImage>

namespace viewer {

struct TraceStyle {
    QColor background = Qt::white;
    QColor ink = Qt::black;
    QColor grid = QColor(225, 225, 225);
    QColor cursorA = QColor(0, 110, 0);
    QColor cursorB = QColor(180, 0, 160);
    QColor marker = QColor(0, 70, 200);
    QFont font;
};

// The colour of channel `index`'s trace, and of a gap's band by its cause.
QColor traceColour(int index);
QColor gapColour(const QString &cause);

// Draws a whole frame of the trace view into `image` (its size is the view's): per channel a
// strip with its name and volts scale, each pixel column from its minimum to its maximum (joined
// to its neighbours, so the trace stays whole) or the samples as a line; gaps as bands that name
// their cause; the cursors, the markers and the time axis.
void paintTraces(QImage &image, const TraceScene &scene, const TraceStyle &style);

} // namespace viewer
