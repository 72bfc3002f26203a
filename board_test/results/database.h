#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace results {

// A value bound to a statement or read from a row: NULL, an integer, a real or a text.
using Value = std::variant<std::monostate, std::int64_t, double, QString>;
using Row = std::vector<Value>;
using Params = std::vector<Value>;

// Any failure of the database: the statement, the connection, a constraint. `what()` is the
// reason in words and never holds a password.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &why);
    QString text() const { return QString::fromUtf8(what()); }
};

// A statement prepared once and run many times. The SQL names its parameters $1 .. $n (as
// PostgreSQL does; SQLite takes the same names); `params[i]` is bound to $(i+1), always bound,
// never pasted into the text.
class Statement {
public:
    virtual ~Statement() = default;
    virtual void exec(const Params &params) = 0;
    // Each row in turn (a large selection is never held whole as rows), each column typed by
    // what the database returns: integers as std::int64_t, reals as double, texts as QString,
    // NULL as std::monostate.
    virtual void forEach(const Params &params, const std::function<void(const Row &)> &row) = 0;
    // All the rows.
    std::vector<Row> query(const Params &params);
};

// A connection to a results database, SQLite or PostgreSQL, behind the same SQL: the schema
// and every query are written once for both.
class Database {
public:
    virtual ~Database() = default;
    // One statement (no ';'-separated lists).
    virtual std::unique_ptr<Statement> prepare(const QString &sql) = 0;
    // A transaction that will write: SQLite takes its write lock at once.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
    // Inside a transaction: other connections' schema changes wait until it ends. A station's
    // file has one writer; the line's server has many stations finding it empty at once.
    virtual void lockSchema() {}
    // For messages: a file, or a server's address without its password.
    virtual QString location() const = 0;

    void exec(const QString &sql, const Params &params = {});
    std::vector<Row> query(const QString &sql, const Params &params = {});
};

// Rolls back on leaving the scope unless committed: a run is stored whole or not at all.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &db_;
    bool open_ = true;
};

// Reading a row's column; an integer read as a real and a real as an integer (rounded) where the
// two databases type an aggregate differently. A NULL reads as 0, 0.0 or an empty text.
bool isNull(const Value &v);
std::int64_t toInt(const Value &v);
double toDouble(const Value &v);
QString toText(const Value &v);
// NULL for a value that is not a finite number (neither database holds NaN the same way).
Value realOrNull(double v);

} // namespace results
