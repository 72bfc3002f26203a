#pragma once

#include "database.h"

#include <functional>

namespace line_fixture {

// A database that calls `before(n)` ahead of its n-th call (from 0): each statement run, each
// begin and commit. A test throws there (a failing disk or link) or stops the process there.
class FaultyDatabase final : public results::Database {
public:
    FaultyDatabase(results::Database &inner, std::function<void(int)> before)
        : inner_(inner), before_(std::move(before))
    {
    }

    std::unique_ptr<results::Statement> prepare(const QString &sql) override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override { inner_.rollback(); }
    QString location() const override { return inner_.location(); }

    int calls() const { return calls_; }
    void next() { before_(calls_++); }

private:
    results::Database &inner_;
    std::function<void(int)> before_;
    int calls_ = 0;
};

} // namespace line_fixture
