#pragma once

#include "recording_view.h"
#include "trace_scene.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

namespace viewer {

// The whole recording in a strip, with the view's span on it as a box: dragging the box, or a
// click beside it, moves the view; Left and Right move it a tenth, Page Up and Down a whole.
class OverviewStrip : public QWidget {
    Q_OBJECT
public:
    explicit OverviewStrip(QWidget *parent = nullptr);

    // Fetches the whole recording's columns again (after opening, as it grows, when the
    // channels change).
    void refresh(recorder::RecordingView *view, const std::vector<int> &channels);
    // The view's span, in scans from the recording's first.
    void setSpan(double start, double length, double total);

signals:
    // The view's span should move to start at `start` scans from the recording's first.
    void moveRequested(double start);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect plot() const;
    double scanAt(int x) const;
    QRect spanBox() const;
    void drawPicture();

    recorder::RecordingView *view_ = nullptr;
    std::vector<int> channels_;
    std::vector<std::vector<ColumnExtent>> columns_;
    std::vector<std::pair<double, double>> gaps_; // fractions of the whole
    VoltRange range_;
    QImage picture_;
    double start_ = 0, length_ = 0, total_ = 0;
    std::optional<double> grab_; // scans from the box's start to where it was grabbed
};

} // namespace viewer
