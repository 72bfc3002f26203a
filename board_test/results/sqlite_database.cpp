/*
 * Runs the program's SQL on one SQLite file and turns each sqlite3 failure it checks into a
 * DatabaseError that starts with the file's path. The database object owns the connection and
 * hands its raw handle to the statements it prepares; a statement is bound afresh for each run,
 * then stepped to its end. Transactions are plain SQL on the same connection, so they cover
 * whatever its statements do in between.
 */
#include "sqlite_database.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace results {
namespace {

QString reason(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3 *db, const QString &file, const QString &sql) : db_(db), file_(file)
    {
        const QByteArray text = sql.toUtf8();
        // On failure SQLite leaves stmt_ null, so nothing is lost although a throwing constructor
        // skips the destructor.
        if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &stmt_, nullptr) != SQLITE_OK)
            fail();
    }
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    void exec(const Params &params) override
    {
        bind(params);
        // Any rows are stepped over and dropped; a statement takes full effect only once it has
        // been stepped to its end.
        while (step()) {
        }
    }

    void forEach(const Params &params, const std::function<void(const Row &)> &each) override
    {
        bind(params);
        // One Row is refilled for each result row, so a callback must copy what it wants to keep.
        Row row(std::size_t(sqlite3_column_count(stmt_)));
        while (step()) {
            for (std::size_t c = 0; c < row.size(); ++c)
                row[c] = column(int(c));
            each(row);
        }
    }

private:
    [[noreturn]] void fail()
    {
        throw DatabaseError(QStringLiteral("%1: %2").arg(file_, reason(db_)));
    }

    // $1 .. $n by name, whatever order the text uses them in.
    void bind(const Params &params)
    {
        // SQLite refuses to bind to a statement that is still running, and a reset alone keeps the
        // old values.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        if (std::size_t(sqlite3_bind_parameter_count(stmt_)) != params.size())
            throw DatabaseError(QStringLiteral("%1: a statement takes %2 parameters, given %3")
                                    .arg(file_)
                                    .arg(sqlite3_bind_parameter_count(stmt_))
                                    .arg(params.size()));
        for (std::size_t i = 0; i < params.size(); ++i) {
            const QByteArray name = "$" + QByteArray::number(qulonglong(i + 1));
            // SQLite numbers named parameters by first appearance: in "$2 ... $1", $2 has index 1.
            // Binding by position would swap the two values.
            const int index = sqlite3_bind_parameter_index(stmt_, name.constData());
            // The count alone does not prove the names: a text with $1 and $3 takes two parameters
            // but has no $2.
            if (index == 0)
                throw DatabaseError(QStringLiteral("%1: a statement lacks parameter %2")
                                        .arg(file_, QString::fromLatin1(name)));
            if (bindOne(index, params[i]) != SQLITE_OK)
                fail();
        }
    }

    int bindOne(int index, const Value &v)
    {
        if (const auto *i = std::get_if<std::int64_t>(&v))
            return sqlite3_bind_int64(stmt_, index, *i);
        if (const auto *d = std::get_if<double>(&v))
            return sqlite3_bind_double(stmt_, index, *d);
        if (const auto *s = std::get_if<QString>(&v)) {
            const QByteArray utf8 = s->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is gone when this function
            // returns.
            return sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        return sqlite3_bind_null(stmt_, index);
    }

    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // The reason is copied before the reset, because later calls on the connection may replace
        // its message.
        const QString why = reason(db_);
        sqlite3_reset(stmt_);
        throw DatabaseError(QStringLiteral("%1: %2").arg(file_, why));
    }

    Value column(int c)
    {
        // The type is that of the value in this row, not the column's declared one, so it may
        // differ from row to row.
        switch (sqlite3_column_type(stmt_, c)) {
        case SQLITE_INTEGER:
            return std::int64_t(sqlite3_column_int64(stmt_, c));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, c);
        case SQLITE_NULL:
            return {};
        default:
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, c)),
                                     sqlite3_column_bytes(stmt_, c));
        }
    }

    sqlite3 *db_;
    QString file_;
    sqlite3_stmt *stmt_ = nullptr;
};

} // namespace

SqliteDatabase::SqliteDatabase(const QString &file, OpenMode mode) : file_(file)
{
    if (mode == OpenMode::ExistingOnly && !QFileInfo(file).isFile())
        throw DatabaseError(QStringLiteral("%1: no such results database").arg(file));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX |
                      (mode == OpenMode::CreateOrWrite ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // it is null only when memory ran out.
        const QString why = db_ ? reason(db_) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        throw DatabaseError(QStringLiteral("%1: %2").arg(file, why));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 10000);
    try {
        // The log's mode stays with the file: a reader need not (and, read-only, cannot) set it.
        if (mode == OpenMode::CreateOrWrite)
            run("PRAGMA journal_mode = WAL");
        run("PRAGMA synchronous = FULL");
        // SQLite keeps this setting per connection, not in the file, so each open has to make it
        // again.
        run("PRAGMA foreign_keys = ON");
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the handle is closed here.
        sqlite3_close(db_);
        throw;
    }
}

SqliteDatabase::~SqliteDatabase()
{
    // Unlike sqlite3_close, this form puts off the real close until the last statement is
    // finalized, so a statement may outlive the database object.
    sqlite3_close_v2(db_);
}

void SqliteDatabase::run(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString why = message ? QString::fromUtf8(message) : reason(db_);
        sqlite3_free(message);
        throw DatabaseError(QStringLiteral("%1: %2").arg(file_, why));
    }
}

std::unique_ptr<Statement> SqliteDatabase::prepare(const QString &sql)
{
    return std::make_unique<SqliteStatement>(db_, file_, sql);
}

void SqliteDatabase::begin()
{
    // Takes the write lock at once, so waiting for another writer happens here and not at the
    // first write, where a transaction that has already read may fail as busy.
    run("BEGIN IMMEDIATE");
}

void SqliteDatabase::commit()
{
    run("COMMIT");
}

void SqliteDatabase::rollback() noexcept
{
    // SQLite ends the transaction by itself on some errors; autocommit is then on again and a
    // ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace results
