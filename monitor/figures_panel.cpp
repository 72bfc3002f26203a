#include "figures_panel.h"

#include <QFormLayout>
#include <QLabel>

namespace monitor {

FiguresPanel::FiguresPanel(QWidget *parent) : QWidget(parent), layout_(new QFormLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setVerticalSpacing(2);
}

void FiguresPanel::show(const std::vector<Figure> &figures)
{
    for (const Figure &f : figures) {
        QLabel *label = values_.value(f.name);
        if (!label) {
            label = new QLabel(this);
            label->setObjectName(f.name);
            label->setAccessibleName(f.name);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setWordWrap(true);
            layout_->addRow(f.name + QLatin1Char(':'), label);
            values_.insert(f.name, label);
        }
        if (label->text() != f.value)
            label->setText(f.value);
    }
}

} // namespace monitor
