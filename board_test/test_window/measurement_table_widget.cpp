#include "measurement_table_widget.h"

#include "measurement_text.h"

#include <QHeaderView>
#include <QStyle>

namespace board_test_window {

using namespace board_test;

QIcon outcomeIcon(Outcome outcome, const QStyle &style)
{
    switch (outcome) {
    case Outcome::Passed:
        return style.standardIcon(QStyle::SP_DialogApplyButton);
    case Outcome::Failed:
        return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case Outcome::Error:
        return style.standardIcon(QStyle::SP_MessageBoxWarning);
    case Outcome::NotRun:
        break;
    }
    return style.standardIcon(QStyle::SP_MediaSkipForward);
}

MeasurementTable::MeasurementTable(QWidget *parent) : QTableWidget(0, ColumnCount, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Step"), QStringLiteral("Measurement"),
                               QStringLiteral("Taken on"), QStringLiteral("Value"),
                               QStringLiteral("Units"), QStringLiteral("Limits"),
                               QStringLiteral("Outcome")});
    setAccessibleName(QStringLiteral("Measurements"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Steps' names are long: cut to a width that leaves the outcome in view, whole in a tip.
    horizontalHeader()->setSectionResizeMode(StepColumn, QHeaderView::Interactive);
    setColumnWidth(StepColumn, 140);
    setWordWrap(false);
}

void MeasurementTable::addStep(const StepResult &step)
{
    const int index = steps_++;
    const QString stepName = step.name;
    if (!step.fixtureError.isEmpty() || step.measurements.empty()) {
        const QString why = step.fixtureError.isEmpty() ? (step.outcome == Outcome::NotRun
                                                               ? QStringLiteral("off")
                                                               : QStringLiteral("no measurement"))
                                                        : step.fixtureError;
        addRow(index, {stepName, QStringLiteral("(step)"), kindName(step.kind), why, {}, {}},
               step.outcome);
    }
    for (const board_test::Measurement &m : step.measurements)
        addRow(index, {stepName, m.name, m.label, measuredText(m), m.units, limitText(m.limit)},
               m.outcome);
}

void MeasurementTable::addRow(int stepIndex, const QStringList &cells, board_test::Outcome outcome)
{
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        if (c == StepColumn) {
            item->setData(Qt::UserRole, stepIndex);
            item->setToolTip(cells[c]);
        }
        if (c == ValueColumn)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(row, c, item);
    }
    auto *word = new QTableWidgetItem(outcomeIcon(outcome, *style()), outcomeName(outcome));
    setItem(row, OutcomeColumn, word);
    scrollToBottom(); // the newest in view, the columns left where the user put them
}

void MeasurementTable::clearRows()
{
    setRowCount(0);
    steps_ = 0;
}

int MeasurementTable::stepOfRow(int row) const
{
    const QTableWidgetItem *first = item(row, StepColumn);
    return first ? first->data(Qt::UserRole).toInt() : -1;
}

} // namespace board_test_window
