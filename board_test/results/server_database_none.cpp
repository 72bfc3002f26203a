// The build without libpq: a server's URL is refused with the reason.
#include "server_database.h"

namespace results {

std::unique_ptr<Database> openServerDatabase(const QString &)
{
    throw DatabaseError(QStringLiteral(
        "this build of ring-etest-cli has no PostgreSQL support; give a SQLite file instead"));
}

} // namespace results
