// The line's PostgreSQL through libpq: every statement prepared on the server and its values
// bound as parameters, never pasted into the text.
#include "server_address.h"
#include "server_database.h"

#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <cmath>

namespace results {
namespace {

// The types' numbers in PostgreSQL's catalogue (pg_type.oid), fixed since its first releases.
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result wrap(PGresult *r)
{
    return Result(r, &PQclear);
}

// A value as PostgreSQL's text input reads it, exactly (reals in the shortest form that reads
// back as the same double), whatever the locale.
std::string textOf(const Value &v)
{
    std::array<char, 64> buffer{};
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return std::string(buffer.data(), std::to_chars(buffer.begin(), buffer.end(), *i).ptr);
    if (const auto *d = std::get_if<double>(&v)) {
        if (std::isnan(*d))
            return "NaN";
        if (std::isinf(*d))
            return *d > 0 ? "Infinity" : "-Infinity";
        return std::string(buffer.data(), std::to_chars(buffer.begin(), buffer.end(), *d).ptr);
    }
    return std::get<QString>(v).toStdString();
}

Value valueOf(const PGresult *r, int row, int column)
{
    if (PQgetisnull(r, row, column))
        return {};
    const char *text = PQgetvalue(r, row, column);
    const char *end = text + PQgetlength(r, row, column);
    switch (PQftype(r, column)) {
    case kInt8:
    case kInt4:
    case kInt2:
    case kOid: {
        std::int64_t i = 0;
        std::from_chars(text, end, i);
        return i;
    }
    case kFloat8:
    case kFloat4:
    case kNumeric: {
        double d = 0;
        std::from_chars(text, end, d);
        return d;
    }
    default:
        return QString::fromUtf8(text, end - text);
    }
}

class Connection {
public:
    Connection(PGconn *conn, const QString &location) : conn_(conn), location_(location) {}
    ~Connection() { PQfinish(conn_); }
    PGconn *get() const { return conn_; }
    const QString &location() const { return location_; }

    [[noreturn]] void fail(const PGresult *r = nullptr) const
    {
        const char *why = r ? PQresultErrorMessage(r) : "";
        if (!why[0])
            why = PQerrorMessage(conn_);
        throw DatabaseError(
            QStringLiteral("%1: %2").arg(location_, oneLine(QString::fromUtf8(why))));
    }

    // A statement without parameters of the connection's own (BEGIN, COMMIT); returns its tag.
    std::string command(const char *sql) const
    {
        const Result r = wrap(PQexec(conn_, sql));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            fail(r.get());
        return PQcmdStatus(r.get());
    }

private:
    PGconn *conn_;
    QString location_;
};

class PostgresStatement final : public Statement {
public:
    PostgresStatement(const Connection &c, std::string name, const QString &sql)
        : c_(c), name_(std::move(name))
    {
        const Result r =
            wrap(PQprepare(c_.get(), name_.c_str(), sql.toUtf8().constData(), 0, nullptr));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            c_.fail(r.get());
    }

    ~PostgresStatement() override
    {
        // The name is the connection's own; a connection that is gone frees it anyway.
        if (PQstatus(c_.get()) == CONNECTION_OK && PQtransactionStatus(c_.get()) == PQTRANS_IDLE)
            PQclear(PQexec(c_.get(), ("DEALLOCATE " + name_).c_str()));
    }

    void exec(const Params &params) override
    {
        const Bound bound(params);
        const Result r = wrap(PQexecPrepared(c_.get(), name_.c_str(), int(params.size()),
                                             bound.values.data(), nullptr, nullptr, 0));
        const ExecStatusType status = PQresultStatus(r.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            c_.fail(r.get());
    }

    // Row by row (libpq's single-row mode), so a large selection is never held whole.
    void forEach(const Params &params, const std::function<void(const Row &)> &each) override
    {
        const Bound bound(params);
        if (!PQsendQueryPrepared(c_.get(), name_.c_str(), int(params.size()), bound.values.data(),
                                 nullptr, nullptr, 0))
            c_.fail();
        PQsetSingleRowMode(c_.get());
        std::exception_ptr failure;
        QString error;
        while (PGresult *raw = PQgetResult(c_.get())) {
            const Result r = wrap(raw);
            const ExecStatusType status = PQresultStatus(r.get());
            if (status == PGRES_SINGLE_TUPLE && !failure && error.isEmpty()) {
                try {
                    each(rowOf(r.get()));
                } catch (...) {
                    failure = std::current_exception(); // the rest is read and dropped
                }
            } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK &&
                       status != PGRES_COMMAND_OK && error.isEmpty()) {
                error = oneLine(QString::fromUtf8(PQresultErrorMessage(r.get())));
            }
        }
        if (failure)
            std::rethrow_exception(failure);
        if (!error.isEmpty())
            throw DatabaseError(QStringLiteral("%1: %2").arg(c_.location(), error));
        if (PQstatus(c_.get()) != CONNECTION_OK)
            c_.fail();
    }

private:
    // The parameters as texts for libpq, NULL as a null pointer. The server refuses a count
    // that is not the statement's.
    struct Bound {
        explicit Bound(const Params &params)
        {
            texts.reserve(params.size());
            for (const Value &v : params)
                texts.push_back(isNull(v) ? std::string() : textOf(v));
            for (std::size_t i = 0; i < params.size(); ++i)
                values.push_back(isNull(params[i]) ? nullptr : texts[i].c_str());
        }
        std::vector<std::string> texts;
        std::vector<const char *> values;
    };

    static Row rowOf(const PGresult *r)
    {
        Row row(std::size_t(PQnfields(r)));
        for (std::size_t c = 0; c < row.size(); ++c)
            row[c] = valueOf(r, 0, int(c));
        return row;
    }

    const Connection &c_;
    std::string name_;
};

class PostgresDatabase final : public Database {
public:
    PostgresDatabase(PGconn *conn, const QString &location) : c_(conn, location) {}

    std::unique_ptr<Statement> prepare(const QString &sql) override
    {
        return std::make_unique<PostgresStatement>(c_, "rs" + std::to_string(++statements_), sql);
    }
    void begin() override { c_.command("BEGIN"); }
    void commit() override
    {
        // A transaction that failed answers COMMIT with ROLLBACK: nothing was written.
        if (c_.command("COMMIT") != "COMMIT")
            throw DatabaseError(
                QStringLiteral("%1: the transaction failed and was rolled back").arg(location()));
    }
    void rollback() noexcept override
    {
        if (PQtransactionStatus(c_.get()) != PQTRANS_IDLE)
            PQclear(PQexec(c_.get(), "ROLLBACK"));
    }
    void lockSchema() override
    {
        // Held to the transaction's end; the key is this program's own.
        prepare(QStringLiteral("SELECT pg_advisory_xact_lock($1)"))
            ->forEach({kSchemaLockKey}, [](const Row &) {});
    }
    QString location() const override { return c_.location(); }

private:
    static constexpr std::int64_t kSchemaLockKey = 0x72696e6765746573; // "ringetes"
    Connection c_;
    unsigned statements_ = 0;
};

} // namespace

std::unique_ptr<Database> openServerDatabase(const QString &url)
{
    if (const QString refusal = serverAddressRefusal(url); !refusal.isEmpty())
        throw DatabaseError(refusal);
    // The address last, so that what it names wins over these defaults. A link that dies
    // mid-upload is noticed within about half a minute (TCP; a socket file needs none of it).
    const QByteArray address = url.toUtf8();
    const char *keywords[] = {"connect_timeout",
                              "client_encoding",
                              "fallback_application_name",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "tcp_user_timeout",
                              "dbname",
                              nullptr};
    const char *values[] = {"10", "UTF8",  "ring-etest-cli",    "10",   "5",
                            "3",  "30000", address.constData(), nullptr};
    PGconn *conn = PQconnectdbParams(keywords, values, 1);
    if (!conn)
        throw DatabaseError(QStringLiteral("%1: out of memory").arg(url));
    auto db = std::make_unique<PostgresDatabase>(conn, url);
    // The server's notices (a table that is there already) are no news to the user.
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    if (PQstatus(conn) != CONNECTION_OK)
        throw DatabaseError(
            QStringLiteral("%1: %2").arg(url, oneLine(QString::fromUtf8(PQerrorMessage(conn)))));
    return db;
}

} // namespace results
