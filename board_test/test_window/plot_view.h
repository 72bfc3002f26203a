#pragma once

#include "plot.h"
#include "result.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace board_test_window {

// The curves behind one step's numbers, one plot under the other.
class PlotView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPlotHeight = 300;

    explicit PlotView(QWidget *parent = nullptr);

    // A copy is kept: the plots point into it.
    void setStep(const board_test::StepResult *step);
    int plotCount() const { return int(plots_.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<board_test::StepResult> step_;
    std::vector<board_test_plots::Plot> plots_;
};

} // namespace board_test_window
