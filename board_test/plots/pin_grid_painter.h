#pragma once

#include "plot_header.h"
#include "plot_painter.h"
#include "plot_sizes.h"

namespace board_test_plots {

inline constexpr int kPortPins = 8;

// Which pins read back other than written in any pattern, lowest first.
std::vector<int> differingPins(const board_test::Curve &written, const board_test::Curve &read);

// The level read, a high level's fill, and, only when some pin differs, the differs mark.
std::vector<LegendEntry> pinGridLegend(const Plot &plot, const PlotColors &colors);

// Port A's pins, a row each, a column a pattern: the level read back as a trace, the patterns
// written under the columns in hex, and every place a pin read other than written in the
// differs mark. `body` is the area below the title.
void paintPinGrid(QPainter &painter, const QRectF &body, const Plot &plot, const PlotColors &colors,
                  const PlotSizes &sizes);

} // namespace board_test_plots
