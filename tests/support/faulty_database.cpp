/*
 * Passes database calls on to a wrapped database, calling next() ahead of each exec, forEach,
 * begin and commit. If that throws, the wrapped call is never made. Statements share the
 * database's one counter, so they must not outlive it.
 */
#include "faulty_database.h"

namespace line_fixture {
namespace {

class FaultyStatement final : public results::Statement {
public:
    FaultyStatement(FaultyDatabase &db, std::unique_ptr<results::Statement> inner)
        : db_(db), inner_(std::move(inner))
    {
    }
    void exec(const results::Params &params) override
    {
        db_.next();
        inner_->exec(params);
    }
    void forEach(const results::Params &params,
                 const std::function<void(const results::Row &)> &row) override
    {
        // Counted once for the whole query, however many rows it gives.
        db_.next();
        inner_->forEach(params, row);
    }

private:
    FaultyDatabase &db_;
    std::unique_ptr<results::Statement> inner_;
};

} // namespace

std::unique_ptr<results::Statement> FaultyDatabase::prepare(const QString &sql)
{
    // Preparing is not counted; only running is.
    return std::make_unique<FaultyStatement>(*this, inner_.prepare(sql));
}

void FaultyDatabase::begin()
{
    next();
    inner_.begin();
}

void FaultyDatabase::commit()
{
    next();
    inner_.commit();
}

} // namespace line_fixture
