#pragma once

#include "chart_painter.h"
#include "decimation.h"

#include <QStringList>
#include <QWidget>

namespace monitor {

// Shows a decimated view; its owner decides when a new one is due. A view that follows the
// one shown scrolls the chart and draws only what is new.
class StripChart : public QWidget {
    Q_OBJECT
public:
    explicit StripChart(QWidget *parent = nullptr);

    void setView(ChartView view, QStringList names);
    const ChartView &view() const { return view_; }
    // The view shown, moved out for the next to follow; set a view again at once.
    ChartView takeView();
    // The columns a view needs to fill the plot at the current size.
    int plotWidth() const;
    long paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChartStyle style() const;

    ChartView view_;
    QStringList names_;
    ChartPainter painter_;
    long paints_ = 0;
};

} // namespace monitor
