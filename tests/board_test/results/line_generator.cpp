// Fills a results database with a made-up line: RUNS runs of the default plan's size on boards
// S000001, S000002, ..., one station an hour apart from 2027-01-01; about one board in ten fails
// its first attempt (a measurement beyond its limit) and is tested again. For looking at the line
// report on more than a handful of runs, and for timing it.
//     results_line_generator FILE RUNS [SEED]
#include "line_fixture.h"
#include "run_store.h"
#include "sqlite_database.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: results_line_generator FILE RUNS [SEED]\n");
        return 2;
    }
    const long runs = std::atol(argv[2]);
    std::mt19937 random(argc == 4 ? unsigned(std::atol(argv[3])) : 1u);
    std::bernoulli_distribution failsFirst(0.1);
    const QDateTime start(QDate(2027, 1, 1), QTime(6, 0), QTimeZone::utc());
    try {
        results::SqliteDatabase db(QString::fromLocal8Bit(argv[1]));
        results::RunWriter writer(db);
        int board = 0;
        bool retest = false;
        for (long i = 0; i < runs; ++i) {
            if (!retest)
                ++board;
            const QString serial = QStringLiteral("S%1").arg(board, 6, 10, QLatin1Char('0'));
            auto r = line_fixture::defaultSizedRun(
                serial, start.addSecs(i * 3600).toUTC().toString(Qt::ISODateWithMs), random());
            const bool fail = !retest && failsFirst(random);
            if (fail) {
                auto &m = r.steps[std::size_t(i % 3)].measurements.front();
                m.value = 6.5;
                m.outcome = board_test::judge(m.value, m.limit);
                r.steps[std::size_t(i % 3)].outcome = m.outcome;
                r.verdict = board_test::verdictOf(r.steps);
            }
            writer.write({&r,
                          results::newRunId(),
                          QStringLiteral("station-%1").arg(i % 3 + 1),
                          QStringLiteral("operator"),
                          fail ? 7 : 0,
                          {}});
            retest = fail;
        }
    } catch (const results::DatabaseError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
