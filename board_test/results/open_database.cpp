/*
 * Picks the backend from the location's text alone: a PostgreSQL URL goes to the server and `mode`
 * is dropped, while all else is taken as a SQLite path.
 */
#include "open_database.h"

#include "server_database.h"

#include <QStandardPaths>

namespace results {

bool isServerUrl(const QString &location)
{
    // The prefix match is case-sensitive.
    return location.startsWith(QLatin1String("postgresql://")) ||
           location.startsWith(QLatin1String("postgres://"));
}

std::unique_ptr<Database> openDatabase(const QString &location, OpenMode mode)
{
    if (isServerUrl(location))
        return openServerDatabase(location);
    return std::make_unique<SqliteDatabase>(location, mode);
}

QString defaultDatabaseFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/ring-etest/results.sqlite");
}

} // namespace results
