#pragma once

#include "decimation.h"

#include <QTableWidget>

namespace monitor {

// Per channel over the visible window: minimum, maximum, mean, RMS and peak-to-peak in mV.
class ChannelTable : public QTableWidget {
    Q_OBJECT
public:
    explicit ChannelTable(QWidget *parent = nullptr);
    void show(const ChartView &view, const QStringList &names);
};

} // namespace monitor
