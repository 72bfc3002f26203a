#pragma once

#include "cursor_figures.h"

#include <QMap>
#include <QWidget>

class FigureLabel;
class QGridLayout;

namespace viewer {

// The cursors' figures: their times, dT and 1/dT, and per channel a row of dV, min, max,
// mean, RMS and peak-to-peak. Each value is a label that assistive technology reads by the
// figure's name ("Ch 2 RMS").
class CursorPanel : public QWidget {
    Q_OBJECT
public:
    explicit CursorPanel(QWidget *parent = nullptr);

    // The channels' rows, by name; rebuilt when they change.
    void setChannels(const QStringList &names);
    void show(const std::vector<CursorFigure> &figures);
    FigureLabel *value(const QString &name) const { return values_.value(name); }

private:
    FigureLabel *addValue(const QString &name, int row, int column);

    QGridLayout *grid_ = nullptr;
    QWidget *rows_ = nullptr;
    QStringList channels_;
    QMap<QString, FigureLabel *> values_;
};

} // namespace viewer
