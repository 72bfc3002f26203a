#pragma once

#include "result.h"

#include <QTableWidget>

namespace board_test_window {

// The measurements as they come, a row each: the outcome as an icon and a word, never colour
// alone. A step that could not measure gets one row with its reason in Details, as the digital
// step's row of failing pins gets each pin's diagnosis. A long text is cut to the column's width,
// whole in its tooltip and its accessible text, so it never pushes the outcome out of view.
class MeasurementTable : public QTableWidget {
    Q_OBJECT
public:
    enum Column {
        StepColumn,
        NameColumn,
        TakenOnColumn,
        ValueColumn,
        UnitsColumn,
        LimitsColumn,
        OutcomeColumn,
        DetailsColumn,
        ColumnCount
    };

    explicit MeasurementTable(QWidget *parent = nullptr);

    void addStep(const board_test::StepResult &step);
    void clearRows();
    // The index of the step whose row is `row`, in the order the steps were added.
    int stepOfRow(int row) const;

private:
    void addRow(int stepIndex, const QStringList &cells, board_test::Outcome outcome,
                const QString &details);

    int steps_ = 0;
};

// The icon for an outcome, from the style: the word beside it carries the meaning.
QIcon outcomeIcon(board_test::Outcome outcome, const QStyle &style);

} // namespace board_test_window
