/*
 * Turns a run's growing list of gaps into table rows, appending just the new ones so that a
 * periodic refresh stays cheap.
 */
#include "gap_list.h"

#include "health_figures.h"

namespace monitor {

GapList::GapList(QWidget *parent) : QTreeWidget(parent)
{
    setAccessibleName(QStringLiteral("Gaps"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setHeaderLabels({QStringLiteral("Scans"), QStringLiteral("Count"), QStringLiteral("Cause"),
                     QStringLiteral("Counted"), QStringLiteral("At")});
}

void GapList::show(const std::vector<acquisition::Gap> &gaps)
{
    // A shorter list cannot continue the one shown, so rows and counter are reset together.
    if (gaps.size() < shown_) {
        clear();
        shown_ = 0;
    }
    QList<QTreeWidgetItem *> items;
    // shown_ is the index of the first gap without a row. Rows already added are not revisited, so
    // a later change to their gap does not show.
    for (; shown_ < gaps.size(); ++shown_) {
        const acquisition::Gap &g = gaps[shown_];
        // The range includes its last scan: firstScan 100 with count 5 gives 100..104. A count of
        // 0 gives 100..100 instead of an end below the start.
        const std::uint64_t last = g.count ? g.firstScan + g.count - 1 : g.firstScan;
        items << new QTreeWidgetItem(
            QStringList{QStringLiteral("%1..%2").arg(qulonglong(g.firstScan)).arg(qulonglong(last)),
                        QString::number(qulonglong(g.count)), gapCauseText(g.cause),
                        g.exact ? QStringLiteral("exact") : QStringLiteral("estimated"),
                        QString::number(g.atSeconds, 'f', 3) + QStringLiteral(" s")});
    }
    if (!items.isEmpty())
        addTopLevelItems(items);
}

} // namespace monitor
