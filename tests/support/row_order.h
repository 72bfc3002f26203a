#pragma once

#include <gtest/gtest.h>

#include <vector>

// A table keyed by an enum holds exactly one row per enumerator up to `last`, in the enum's
// order: a row missing, doubled or moved is named.
template <class Row, class Enum>
void expectOneRowPerEnumeratorInOrder(const std::vector<Row> &rows, Enum Row::*key, Enum last,
                                      const char *enumName)
{
    const std::size_t enumerators = std::size_t(last) + 1;
    EXPECT_EQ(rows.size(), enumerators) << "rows against " << enumName << "'s enumerators";
    for (std::size_t i = 0; i < enumerators && i < rows.size(); ++i)
        EXPECT_EQ(int(rows[i].*key), int(i)) << "row " << i << " is not " << enumName << " " << i;
}
