#pragma once

#include "database.h"

#include <memory>

struct sqlite3;

namespace results {

// CreateOrWrite: the station's file, made where missing and put in write-ahead-log mode.
// ExistingOnly: a file to read (the line report), read-only where the file system says so.
enum class OpenMode { CreateOrWrite, ExistingOnly };

// A results database in one SQLite file, in write-ahead-log mode with full syncs (a committed run
// survives a crash of the program or of the machine), foreign keys checked, and a wait of a few
// seconds when another connection holds the lock. Only the station's program writes it; it is
// never to be shared over a network file system.
class SqliteDatabase final : public Database {
public:
    // Throws DatabaseError when the file cannot be opened (or, ExistingOnly, is not there).
    explicit SqliteDatabase(const QString &file, OpenMode mode = OpenMode::CreateOrWrite);
    ~SqliteDatabase() override;

    std::unique_ptr<Statement> prepare(const QString &sql) override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override;
    QString location() const override { return file_; }

private:
    void run(const char *sql);

    QString file_;
    sqlite3 *db_ = nullptr;
};

} // namespace results
