#include "figures_panel.h"

#include <QFormLayout>

namespace monitor {
namespace {

constexpr int kValueWidth = 270;

} // namespace

FiguresPanel::FiguresPanel(QWidget *parent) : QWidget(parent), layout_(new QFormLayout(this))
{
    installFigureLabelAccessibility(); // before any label is made and asked about
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setVerticalSpacing(2);
}

void FiguresPanel::show(const std::vector<Figure> &figures)
{
    for (const Figure &f : figures) {
        FigureLabel *label = values_.value(f.name);
        if (!label) {
            label = new FigureLabel(f.name, this);
            // A fixed size, so a new value never makes the window lay itself out again.
            label->setWordWrap(f.lines > 1);
            label->setFixedSize(kValueWidth, f.lines * label->fontMetrics().lineSpacing());
            layout_->addRow(f.name + QLatin1Char(':'), label);
            values_.insert(f.name, label);
        }
        label->setValue(f.value);
    }
}

} // namespace monitor
