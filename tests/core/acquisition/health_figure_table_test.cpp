// The table of the health's figures: one row per figure, each shown or written somewhere, no
// label or key twice in one front end.
#include "health_figure_table.h"
#include "row_order.h"

#include <gtest/gtest.h>

#include <set>

namespace acquisition {
namespace {

TEST(HealthFigureTable, HoldsOneRowPerFigureInTheEnumsOrder)
{
    // The helper gets the table, the member that holds a row's enumerator and the last enumerator,
    // so the expected row count follows kLastHealthFigure and not a number written here.
    expectOneRowPerEnumeratorInOrder(healthFigureTable(), &HealthFigureRow::figure,
                                     kLastHealthFigure, "HealthFigure");
}

TEST(HealthFigureTable, EachFigureIsShownOrWrittenWithItsFormat)
{
    // A default-constructed health: the formats below have to give a text or a value even before
    // anything was measured.
    const StreamHealth h;
    for (const HealthFigureRow &row : healthFigureTable()) {
        SCOPED_TRACE(int(row.figure));
        // Counts the places that use the row, over two shown lines and three written entries; an
        // empty label or key means the figure is left out there.
        int uses = 0;
        for (const FigureLine *line : {&row.monitor, &row.table})
            if (!line->label.isEmpty()) {
                ++uses;
                // ASSERT leaves the whole test, so a null function is reported and not called on
                // the next line; the rows after it then go unchecked.
                ASSERT_NE(line->text, nullptr) << line->label.toStdString();
                EXPECT_FALSE(line->text(h).isEmpty()) << line->label.toStdString();
                EXPECT_GE(line->lines, 1);
            }
        for (const FigureEntry *entry : {&row.healthLine, &row.counters, &row.summary})
            if (!entry->key.isEmpty()) {
                ++uses;
                ASSERT_NE(entry->value, nullptr) << entry->key.toStdString();
                EXPECT_FALSE(entry->value(h).isUndefined()) << entry->key.toStdString();
            }
        EXPECT_GT(uses, 0) << "a figure nothing shows or writes";
    }
}

TEST(HealthFigureTable, NoLabelOrKeyTwiceInOneFrontEnd)
{
    // Each call starts with an empty set, so two front ends may share a name and only a repeat
    // within one of them fails.
    const auto expectDistinct = [](auto named) {
        std::set<QString> seen;
        for (const HealthFigureRow &row : healthFigureTable()) {
            const QString name = named(row);
            // Many rows may lack a name in a front end, so empty names do not count as repeats.
            if (!name.isEmpty()) {
                EXPECT_TRUE(seen.insert(name).second) << name.toStdString() << " twice";
            }
        }
    };
    expectDistinct([](const HealthFigureRow &r) { return r.monitor.label; });
    expectDistinct([](const HealthFigureRow &r) { return r.table.label; });
    expectDistinct([](const HealthFigureRow &r) { return r.healthLine.key; });
    expectDistinct([](const HealthFigureRow &r) { return r.counters.key; });
    expectDistinct([](const HealthFigureRow &r) { return r.summary.key; });
}

} // namespace
} // namespace acquisition
