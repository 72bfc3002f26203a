/*
 * Shows the steps of a run as table rows, one for each measurement, with an extra row for a step
 * that has a fixture error or measured nothing. Steps are numbered in the order they are added,
 * and each row carries its step's number, so a selected row can be traced back to its step.
 */
#include "measurement_table_widget.h"

#include "measurement_text.h"

#include <QHeaderView>
#include <QStyle>

namespace board_test_window {

using namespace board_test;

// There is no default case, so a compiler can warn when an outcome is added without an icon. A
// step not run leaves the switch for the skip icon.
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
                               QStringLiteral("Outcome"), QStringLiteral("Details")});
    setAccessibleName(QStringLiteral("Measurements"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    // Applies to all the columns; the modes set below for single columns replace it, so they must
    // come after.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Steps' names are long: cut to a width that leaves the outcome in view, whole in a tip.
    horizontalHeader()->setSectionResizeMode(StepColumn, QHeaderView::Interactive);
    setColumnWidth(StepColumn, 140);
    setWordWrap(false);
    // No column wider than this fits to its contents; the view elides what is longer.
    horizontalHeader()->setMaximumSectionSize(fontMetrics().averageCharWidth() * 40);
    horizontalHeader()->setSectionResizeMode(DetailsColumn, QHeaderView::Stretch);
    setTextElideMode(Qt::ElideRight);
}

void MeasurementTable::addStep(const StepResult &step)
{
    // Counts from 0 and advances once per step, however many rows the step gets.
    const int index = steps_++;
    const QString stepName = step.name;
    // A fixture error does not hide what was measured: its row comes first and any measurements
    // follow below.
    if (!step.fixtureError.isEmpty() || step.measurements.empty()) {
        const QString value = !step.fixtureError.isEmpty()      ? QStringLiteral("fixture error")
                              : step.outcome == Outcome::NotRun ? QStringLiteral("off")
                                                                : QStringLiteral("no measurement");
        addRow(index, {stepName, QStringLiteral("(step)"), kindName(step.kind), value, {}, {}},
               step.outcome, step.fixtureError);
    }
    // Shown only beside the measurement named `failingPins`; the other rows have empty details.
    const QString diagnoses = pinDiagnoses(step).join(QStringLiteral("; "));
    for (const board_test::Measurement &m : step.measurements)
        addRow(index, {stepName, m.name, m.label, measuredText(m), m.units, limitText(m.limit)},
               m.outcome, m.name == QStringLiteral("failingPins") ? diagnoses : QString());
}

namespace {

// The whole text, however narrow its column.
QTableWidgetItem *textItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setToolTip(text);
    item->setData(Qt::AccessibleTextRole, text);
    return item;
}

} // namespace

void MeasurementTable::addRow(int stepIndex, const QStringList &cells, board_test::Outcome outcome,
                              const QString &details)
{
    const int row = rowCount();
    insertRow(row);
    // Callers pass the cells up to the limits, in column order; the outcome and details are set
    // after the loop.
    for (int c = 0; c < cells.size(); ++c) {
        QTableWidgetItem *item = textItem(cells[c]);
        // The step's number is stored out of sight in the first cell, where `stepOfRow()` reads
        // it.
        if (c == StepColumn)
            item->setData(Qt::UserRole, stepIndex);
        if (c == ValueColumn)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(row, c, item);
    }
    auto *word = new QTableWidgetItem(outcomeIcon(outcome, *style()), outcomeName(outcome));
    setItem(row, OutcomeColumn, word);
    setItem(row, DetailsColumn, textItem(details));
    scrollToBottom(); // the newest in view, the columns left where the user put them
}

void MeasurementTable::clearRows()
{
    setRowCount(0);
    // Numbering starts again at 0, so the next run's rows match its own steps.
    steps_ = 0;
}

int MeasurementTable::stepOfRow(int row) const
{
    // A row without a first cell, such as -1 when nothing is selected, gives -1, meaning no step.
    const QTableWidgetItem *first = item(row, StepColumn);
    return first ? first->data(Qt::UserRole).toInt() : -1;
}

} // namespace board_test_window
