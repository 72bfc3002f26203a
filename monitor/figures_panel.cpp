#include "figures_panel.h"

#include <QFormLayout>

namespace monitor {
namespace {

constexpr int kValueWidth = 270;

// The figures whose values run long enough to need a second line.
int linesOf(const QString &name)
{
    return name == u"Other codes" || name == u"Delay" || name == u"Failing calls" ? 2 : 1;
}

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
            const int lines = linesOf(f.name);
            label->setWordWrap(lines > 1);
            label->setFixedSize(kValueWidth, lines * label->fontMetrics().lineSpacing());
            layout_->addRow(f.name + QLatin1Char(':'), label);
            values_.insert(f.name, label);
        }
        label->setValue(f.value);
    }
}

} // namespace monitor
