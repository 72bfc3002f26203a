#pragma once

#include <QString>

namespace acquisition {

// The smallest single replacement that turns one text into another: at `position`, `removed`
// gives way to `inserted`.
struct TextChange {
    int position = 0;
    QString removed;
    QString inserted;
};

TextChange textChange(const QString &before, const QString &after);

} // namespace acquisition
