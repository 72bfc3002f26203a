/*
 * Prints Qt rectangles, strings and string lists through PrintTo, the hook GoogleTest finds by
 * argument type, so that a failed comparison shows their contents instead of raw bytes.
 */
#pragma once

// Readable GoogleTest output for the Qt values the tests compare.
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    // Each entry brings its own trailing comma, so a list of a and b prints as ["a", "b", ] and an
    // empty one as [].
    for (const QString &s : l)
        *os << '"' << s.toStdString() << "\", ";
    *os << ']';
}
