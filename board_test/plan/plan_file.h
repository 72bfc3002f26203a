#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace board_test {

// A plan is a few kilobytes; a file many times larger (or endless, like a device) is not one.
constexpr qint64 kLargestPlanBytes = 16 * 1024 * 1024;

// The plan file's text, or why it cannot be read: at most kLargestPlanBytes are ever read.
std::variant<QByteArray, QString> readPlanFile(const QString &path);

} // namespace board_test
