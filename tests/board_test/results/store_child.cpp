// Writes one run of the default plan's size into a results database and stops for good before
// its call number N (from 0) to the database, saying "paused", so that a test kills it there;
// says "stored" when N is past the write.
#include "faulty_database.h"
#include "line_fixture.h"
#include "run_store.h"
#include "sqlite_database.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const int stopAt = std::atoi(argv[2]);
    const auto r = line_fixture::defaultSizedRun(QStringLiteral("K1"),
                                                 QStringLiteral("2027-01-02T10:00:00.000Z"), 1);
    try {
        results::SqliteDatabase db(QString::fromLocal8Bit(argv[1]));
        line_fixture::FaultyDatabase stopping(db, [stopAt](int n) {
            if (n != stopAt)
                return;
            std::puts("paused");
            std::fflush(stdout);
            for (;;)
                pause();
        });
        results::RunWriter(stopping).write({&r,
                                            QStringLiteral("killed-run"),
                                            QStringLiteral("st"),
                                            QStringLiteral("op"),
                                            0,
                                            {{QStringLiteral("json"), QStringLiteral("/r.json")},
                                             {QStringLiteral("raw"), QStringLiteral("/r.h5")}}});
    } catch (const results::DatabaseError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::puts("stored");
    return 0;
}
