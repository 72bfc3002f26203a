/*
 * Reads a plan file whole into memory and returns either its bytes or a message that starts with
 * the path.
 */
#include "plan_file.h"

#include <QFile>

namespace board_test {

std::variant<QByteArray, QString> readPlanFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    // The one byte more tells a file of exactly the largest size, which passes, from a larger one.
    QByteArray text = file.read(kLargestPlanBytes + 1);
    if (text.size() > kLargestPlanBytes)
        return QStringLiteral("%1: larger than %2 MiB: not a plan")
            .arg(path)
            .arg(kLargestPlanBytes / (1024 * 1024));
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return text;
}

} // namespace board_test
