/*
 * Shows one row per channel and one column per figure, refreshed in place from a ChartView. The
 * constructor fixes the columns; show fits the rows to the view and writes the texts from
 * channelFigures by position, so the header labels must keep that function's order.
 */
#include "channel_table.h"

#include "health_figures.h"

#include <QHeaderView>

namespace monitor {

ChannelTable::ChannelTable(QWidget *parent) : QTableWidget(parent)
{
    setAccessibleName(QStringLiteral("Channel figures"));
    setColumnCount(5);
    setHorizontalHeaderLabels({QStringLiteral("Min mV"), QStringLiteral("Max mV"),
                               QStringLiteral("Mean mV"), QStringLiteral("RMS mV"),
                               QStringLiteral("Pk-pk mV")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void ChannelTable::show(const ChartView &view, const QStringList &names)
{
    const int rows = int(view.channels.size());
    if (rowCount() != rows) {
        setRowCount(rows);
        setVerticalHeaderLabels(names.mid(0, rows));
    }
    for (int r = 0; r < rows; ++r) {
        const QStringList values = channelFigures(view.channels[std::size_t(r)].total);
        for (int c = 0; c < values.size(); ++c) {
            QTableWidgetItem *cell = item(r, c);
            // Cells are made on first use and then kept; setItem hands ownership to the table, so
            // nothing is deleted here.
            if (!cell) {
                cell = new QTableWidgetItem;
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                setItem(r, c, cell);
            }
            // Setting a text makes the table signal a change and repaint, so cells whose figure
            // reads the same are left alone.
            if (cell->text() != values[c])
                cell->setText(values[c]);
        }
    }
}

} // namespace monitor
