/*
 * Supplies the colours plots are painted in: a fixed set on white, and one derived from a widget's
 * palette that adapts to a dark or light background.
 */
#include "plot_painter.h"

namespace board_test_plots {

// A share of 0 gives `a`, 1 gives `b`; 0.25 from black to white gives a quarter grey. Alpha is not
// mixed: the result is opaque.
QColor mixColors(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

PlotColors PlotColors::print()
{
    return {Qt::white,
            Qt::black,
            Qt::black,
            QColor(215, 215, 215),
            {QColor(0, 80, 170), QColor(210, 90, 0), QColor(0, 130, 60), QColor(130, 50, 160)},
            QColor(200, 30, 30),
            QColor(0, 80, 170)};
}

PlotColors PlotColors::fromPalette(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const bool dark = base.lightnessF() < 0.5;
    // The same hues as on paper, lightened on a dark background so they stand out.
    std::vector<QColor> series{palette.color(QPalette::Highlight)};
    // lighter(170) multiplies the brightness by 1.7.
    for (const QColor &c : PlotColors::print().series)
        series.push_back(dark ? c.lighter(170) : c);
    // The list holds the highlight and then the print hues, so index 1 is the first print hue.
    // Removing it keeps the number of series colours the same as in print.
    series.erase(series.begin() + 1); // the highlight stands for the first hue
    return {base,
            text,
            text,
            mixColors(base, text, 0.18),
            series,
            dark ? QColor(255, 110, 110) : QColor(200, 30, 30),
            dark ? QColor(110, 170, 255) : QColor(0, 80, 170)};
}

} // namespace board_test_plots
