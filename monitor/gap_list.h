#pragma once

#include "stream_health.h"

#include <QTreeWidget>

namespace monitor {

// The run's losses, one row each: scan range, count, cause, exact or estimated, when seen.
class GapList : public QTreeWidget {
    Q_OBJECT
public:
    explicit GapList(QWidget *parent = nullptr);
    // Adds the gaps not shown yet; starts afresh when the list is shorter than shown (a new run).
    void show(const std::vector<acquisition::Gap> &gaps);

private:
    std::size_t shown_ = 0;
};

} // namespace monitor
