#pragma once

#include "figure_label.h"
#include "health_figures.h"

#include <QMap>
#include <QWidget>

class QFormLayout;

namespace monitor {

// A caption and a value label per figure; the value label carries the figure's name for
// assistive technology, its text the value.
class FiguresPanel : public QWidget {
    Q_OBJECT
public:
    explicit FiguresPanel(QWidget *parent = nullptr);
    void show(const std::vector<Figure> &figures);
    // The value label of a figure, or null.
    FigureLabel *value(const QString &name) const { return values_.value(name); }

private:
    QFormLayout *layout_;
    QMap<QString, FigureLabel *> values_;
};

} // namespace monitor
