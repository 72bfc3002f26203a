#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

namespace e2e {

// The result panel of `size` as plain Qt draws `lines` into it: each line's band filled with the
// panel's background and its text drawn clipped to it at (10, 16 i + 10), the rest blank.
QImage panelShowing(const QStringList &lines, QSize size);

} // namespace e2e
