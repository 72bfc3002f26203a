/*
 * Draws one step's curves as plots stacked from top to bottom, or a line of text when there are
 * none; setStep() swaps the kept step and its plots and asks for a repaint, and paintEvent() works
 * from those two fields alone.
 */
#include "plot_view.h"

#include "plot_painter.h"

#include <QPaintEvent>
#include <QPainter>

namespace board_test_window {

PlotView::PlotView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(360, kPlotHeight);
    setAccessibleName(QStringLiteral("Curves"));
}

void PlotView::setStep(const board_test::StepResult *step)
{
    // The plots point into step_, so they are dropped before it and rebuilt from the copy, not
    // from the caller's step.
    plots_.clear();
    step_.reset();
    if (step) {
        step_ = *step;
        plots_ = board_test_plots::plotsOf(*step_);
    }
    QStringList titles;
    for (const board_test_plots::Plot &p : plots_)
        titles << p.title;
    setAccessibleDescription(titles.join(QStringLiteral("; ")));
    setMinimumHeight(std::max(1, int(plots_.size())) * kPlotHeight);
    update();
}

void PlotView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const board_test_plots::PlotColors colors =
        board_test_plots::PlotColors::fromPalette(palette());
    painter.fillRect(event->rect(), colors.background);
    if (plots_.empty()) {
        painter.setPen(colors.text);
        painter.drawText(rect(), Qt::AlignCenter,
                         step_ ? QStringLiteral("No curves for this step")
                               : QStringLiteral("The curves of a step show here once it has run"));
        return;
    }
    // Spare height is shared: two plots in a widget 700 high get 350 each, and none gets less than
    // 300. The return above keeps the division from a count of 0.
    const int height = std::max(kPlotHeight, this->height() / int(plots_.size()));
    for (std::size_t i = 0; i < plots_.size(); ++i) {
        const QRect area(0, int(i) * height, width(), height);
        if (area.intersects(event->rect()))
            board_test_plots::paintPlot(painter, QRectF(area).adjusted(4, 4, -4, -4), plots_[i],
                                        colors);
    }
}

} // namespace board_test_window
