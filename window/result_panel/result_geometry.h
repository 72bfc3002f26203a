#pragma once

#include <QPoint>
#include <QRect>

namespace acquisition {

// Rows of the result panel: line i's text cell has its top-left at (10, 16i + 10); its opaque
// band reaches down to 16i + 26 and starts where the previous band ended (line 0's at the top).
inline constexpr int kRowHeight = 16;
inline constexpr int kTextLeft = 10;
inline constexpr int kFirstTextTop = 10;

constexpr QPoint textOrigin(int line)
{
    return {kTextLeft, kRowHeight * line + kFirstTextTop};
}

constexpr int bandBottom(int line)
{
    return kRowHeight * line + kFirstTextTop + kRowHeight;
}

constexpr int bandTop(int line)
{
    return line == 0 ? 0 : bandBottom(line - 1);
}

// The band of a line across a panel `width` wide.
constexpr QRect bandRect(int line, int width)
{
    return QRect(QPoint(0, bandTop(line)), QPoint(width - 1, bandBottom(line) - 1));
}

// What is left of a panel of `size` below `lineCount` bands; empty when they fill it.
constexpr QRect fillBelow(int lineCount, QSize size)
{
    const int top = lineCount == 0 ? 0 : bandBottom(lineCount - 1);
    return QRect(QPoint(0, top), QPoint(size.width() - 1, size.height() - 1));
}

} // namespace acquisition
