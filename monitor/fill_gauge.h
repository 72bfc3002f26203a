#pragma once

#include <QWidget>

namespace monitor {

// The ring's fill as a bar, with a tick at its high-water mark.
class FillGauge : public QWidget {
    Q_OBJECT
public:
    explicit FillGauge(QWidget *parent = nullptr);
    void setFill(double fraction, double highWater);
    QSize sizeHint() const override { return {200, 16}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double fraction_ = 0;
    double highWater_ = 0;
};

} // namespace monitor
