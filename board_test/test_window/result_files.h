#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace board_test_window {

// A run's start time in a form every file system takes: "20270102T171500Z"; empty when the
// time is not an ISO 8601 one.
QString fileSafeTime(const QString &isoTime);

// "board-test-<serial>-<start time>.<suffix>", the serial's characters that a file name should
// not hold replaced by '_', a part left out when empty.
QString suggestedFileName(const board_test::BoardTestResult &result, const QString &suffix);

// Writes all of `bytes` or nothing; the reason when it failed.
std::optional<QString> saveWhole(const QString &path, const QByteArray &bytes);

} // namespace board_test_window
