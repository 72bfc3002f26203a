/*
 * Reduces two texts to one replaced stretch by trimming their common start, then their common end.
 */
#include "text_change.h"

#include <algorithm>

namespace acquisition {

TextChange textChange(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    // Stopping at shorter - head keeps a character from counting twice: "12" to "122" has head 2
    // and tail 0, so "2" is inserted at 2.
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {static_cast<int>(head), before.mid(head, before.size() - head - tail),
            after.mid(head, after.size() - head - tail)};
}

} // namespace acquisition
