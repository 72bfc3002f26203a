/*
 * Runs textChange over a table of old and new texts and compares the position, removed text and
 * inserted text it reports with the expected ones. Each change is then replayed on the old text,
 * so a row fails if its parts do not add up to the new text.
 */
#include "qt_printers.h"
#include "text_change.h"

#include <gtest/gtest.h>

namespace {

TEST(TextChange, SmallestReplacement)
{
    const struct {
        const char *before, *after;
        // Where the shared head ends: "Ch 0: " gives 6, and equal texts give their full length, as
        // 3 for "abc".
        int position;
        const char *removed, *inserted;
    } cases[] = {
        {"", "", 0, "", ""},
        {"", "Ch 0: 5 mV", 0, "", "Ch 0: 5 mV"},
        {"Ch 0: 5 mV", "", 0, "Ch 0: 5 mV", ""},
        {"Ch 0: 5 mV\n1 polls", "Ch 0: 17 mV\n2 polls", 6, "5 mV\n1", "17 mV\n2"},
        {"abc", "abc", 3, "", ""},
        {"aa", "aaa", 2, "", "a"}, // the head takes what both ends share
        {"Timeout: 9", "Timeout: 10", 9, "9", "10"},
    };
    for (const auto &c : cases) {
        const auto change = acquisition::textChange(c.before, c.after);
        EXPECT_EQ(change.position, c.position) << c.before << " -> " << c.after;
        EXPECT_EQ(change.removed, c.removed) << c.before << " -> " << c.after;
        EXPECT_EQ(change.inserted, c.inserted) << c.before << " -> " << c.after;
        // applying the change gives the new text
        QString applied = c.before;
        applied.replace(change.position, change.removed.size(), change.inserted);
        EXPECT_EQ(applied, c.after);
    }
}

} // namespace
