#pragma once

#include "database.h"

#include <memory>

namespace results {

// The line's central PostgreSQL, from a URL without a password in it (libpq finds the password
// in its password or service file). Throws DatabaseError with the reason, also in a build
// without PostgreSQL.
std::unique_ptr<Database> openServerDatabase(const QString &url);

} // namespace results
