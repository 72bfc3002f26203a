#pragma once

#include <QFontMetricsF>

#include <algorithm>

namespace board_test_plots {

// Every length of a plot follows its font, so a plot reads alike on a screen and on a page.
struct PlotSizes {
    double em = 0;     // a line of text
    double line = 1;   // pen of the curves; also the width of a reduced pixel column
    double gap = 0;    // between things
    double tick = 0;   // tick marks
    double marker = 0; // radius of a point

    static PlotSizes of(const QFontMetricsF &metrics)
    {
        PlotSizes s;
        s.em = metrics.height();
        s.line = std::max(1.0, s.em / 18);
        s.gap = s.em * 0.4;
        s.tick = s.em * 0.3;
        s.marker = std::max(1.5, s.em * 0.16);
        return s;
    }
};

} // namespace board_test_plots
