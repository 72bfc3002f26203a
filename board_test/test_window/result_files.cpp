/*
 * Builds file names for a run from its cleaned serial and start time, and writes bytes to a path
 * so that a failed write leaves no partial file there.
 */
#include "result_files.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace board_test_window {

QString fileSafeTime(const QString &isoTime)
{
    const QDateTime time = QDateTime::fromString(isoTime, Qt::ISODateWithMs);
    if (!time.isValid())
        return {};
    // Turned to UTC first, so the fixed Z holds: 2027-01-02T18:15:00+01:00 gives 20270102T171500Z.
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString suggestedFileName(const board_test::BoardTestResult &result, const QString &suffix)
{
    // Replacing comes before the leading dots are cut: "../A 7" becomes ".._A_7", then "_A_7".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    QStringList parts{QStringLiteral("board-test")};
    // A leading dot would hide the file; dots alone would name a folder.
    QString serial = result.serial.trimmed().replace(unsafe, QStringLiteral("_"));
    while (serial.startsWith(QLatin1Char('.')))
        serial.remove(0, 1);
    if (!serial.isEmpty())
        parts << serial;
    if (const QString time = fileSafeTime(result.startTime); !time.isEmpty())
        parts << time;
    return parts.join(QLatin1Char('-')) + QLatin1Char('.') + suffix;
}

std::optional<QString> saveWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The bytes reach `path` only at commit(); a short write counts as a failure too, and an older
    // file then stays as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    return QStringLiteral("%1: %2").arg(path, file.errorString());
}

} // namespace board_test_window
