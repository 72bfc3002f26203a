/*
 * Supplies what both kinds of database share: one-off statements, transactions that end with their
 * scope, and conversions between column values and plain types. The one-off calls prepare their
 * SQL anew each time, so repeated work should keep a Statement.
 */
#include "database.h"

#include <cmath>

namespace results {

DatabaseError::DatabaseError(const QString &why) : std::runtime_error(why.toStdString()) {}

std::vector<Row> Statement::query(const Params &params)
{
    std::vector<Row> rows;
    forEach(params, [&rows](const Row &row) { rows.push_back(row); });
    return rows;
}

void Database::exec(const QString &sql, const Params &params)
{
    prepare(sql)->exec(params);
}

std::vector<Row> Database::query(const QString &sql, const Params &params)
{
    return prepare(sql)->query(params);
}

Transaction::Transaction(Database &db) : db_(db)
{
    // If begin() throws, the object never existed and its destructor does not roll back.
    db_.begin();
}

Transaction::~Transaction()
{
    if (open_)
        db_.rollback();
}

void Transaction::commit()
{
    db_.commit();
    // Cleared only once the commit has returned: if it throws, the destructor still rolls back.
    open_ = false;
}

bool isNull(const Value &v)
{
    return std::holds_alternative<std::monostate>(v);
}

std::int64_t toInt(const Value &v)
{
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return *i;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (const auto *d = std::get_if<double>(&v))
        return std::llround(*d);
    if (const auto *s = std::get_if<QString>(&v))
        return s->toLongLong();
    return 0;
}

double toDouble(const Value &v)
{
    if (const auto *d = std::get_if<double>(&v))
        return *d;
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return double(*i);
    if (const auto *s = std::get_if<QString>(&v))
        return s->toDouble();
    return 0;
}

QString toText(const Value &v)
{
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    // 17 significant digits tell any two different doubles apart.
    if (const auto *d = std::get_if<double>(&v))
        return QString::number(*d, 'g', 17);
    return {};
}

Value realOrNull(double v)
{
    return std::isfinite(v) ? Value(v) : Value();
}

} // namespace results
