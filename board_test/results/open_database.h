#pragma once

#include "database.h"
#include "sqlite_database.h"

#include <memory>

namespace results {

// Whether a place the user named is a PostgreSQL server (postgresql:// or postgres://) rather
// than a SQLite file.
bool isServerUrl(const QString &location);

// The database at `location`: the server for a URL, else the SQLite file (`mode` for a file
// only). Throws DatabaseError.
std::unique_ptr<Database> openDatabase(const QString &location, OpenMode mode);

// The station's own database when none is named: results.sqlite in ring-etest's folder of the
// user's data folder ($XDG_DATA_HOME, by default ~/.local/share), shared by both programs.
QString defaultDatabaseFile();

} // namespace results
