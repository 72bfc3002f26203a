/*
 * Shows the cursor figures as a fixed block of times above a grid with one row for each channel.
 * The labels are registered in values_ under their figure's name, and show() finds them there, so
 * setChannels must have built a channel's row before its figures can appear.
 */
#include "cursor_panel.h"

#include "figure_label.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace viewer {

CursorPanel::CursorPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Cursor figures"));
    installFigureLabelAccessibility(); // before any label is made and asked about
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *top = new QGridLayout;
    const QStringList names{QStringLiteral("Cursor A"), QStringLiteral("Cursor B"),
                            QStringLiteral("dT"), QStringLiteral("1/dT")};
    for (int i = 0; i < names.size(); ++i) {
        // Two pairs to a row: dT, at index 2, has its caption in row 1, column 0 and its value in
        // column 1.
        top->addWidget(new QLabel(names[i] + QLatin1Char(':'), this), i / 2, (i % 2) * 2);
        auto *label = new FigureLabel(names[i], this);
        top->addWidget(label, i / 2, (i % 2) * 2 + 1);
        values_.insert(names[i], label);
    }
    column->addLayout(top);
    rows_ = new QWidget(this);
    grid_ = new QGridLayout(rows_);
    grid_->setContentsMargins(0, 4, 0, 0);
    grid_->setHorizontalSpacing(10);
    column->addWidget(rows_);
    column->addStretch(1);
}

FigureLabel *CursorPanel::addValue(const QString &name, int row, int column)
{
    auto *label = new FigureLabel(name, rows_);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->addWidget(label, row, column);
    values_.insert(name, label);
    return label;
}

void CursorPanel::setChannels(const QStringList &names)
{
    // Unchanged names keep the labels and the text in them, so repeated calls cost little.
    if (names == channels_)
        return;
    // values_ holds plain pointers, so the old channels' entries must go before their labels are
    // deleted below. The time figures stay registered.
    for (const QString &channel : std::as_const(channels_))
        for (const QString &figure : channelFigureNames())
            values_.remove(channel + QLatin1Char(' ') + figure);
    // takeAt hands over the layout item, which does not own its widget, so both are deleted.
    while (QLayoutItem *item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    channels_ = names;
    const QStringList figures = channelFigureNames();
    for (int f = 0; f < figures.size(); ++f) {
        auto *head = new QLabel(figures[f], rows_);
        head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Row 0 holds the headings and column 0 the channel names, hence the offsets of one.
        grid_->addWidget(head, 0, f + 1);
    }
    for (int r = 0; r < names.size(); ++r) {
        grid_->addWidget(new QLabel(names[r], rows_), r + 1, 0);
        for (int f = 0; f < figures.size(); ++f)
            addValue(names[r] + QLatin1Char(' ') + figures[f], r + 1, f + 1);
    }
}

// This hides QWidget::show(), so making the panel visible through a CursorPanel takes
// setVisible(true) or a qualified call.
void CursorPanel::show(const std::vector<CursorFigure> &figures)
{
    // value() gives null for a name with no label, and such a figure is skipped.
    for (const CursorFigure &f : figures)
        if (FigureLabel *label = values_.value(f.name))
            label->setValue(f.text);
}

} // namespace viewer
