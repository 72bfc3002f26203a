// A line's year in the results databases: runs of the default plan's size written into a
// station's SQLite file, sent to a PostgreSQL server started here (as the tests start theirs),
// and the line report's figures from both. Prints one line per figure.
//
//   line_year_run [--runs N] [--samples N] [--keep FOLDER] [--station FILE]
//
// --station FILE starts from a station's file kept before (a copy of it; migrated first, if it
// is older, timing the summary's back-fill) instead of generating the year.
#include "generated_runs.h"
#include "line_figures.h"
#include "postgres_server.h"
#include "run_store.h"
#include "run_sync.h"
#include "schema.h"
#include "server_database.h"
#include "sqlite_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace {

using results::Database;

struct Settings {
    int runs = 200000;
    int samples = 300; // station writes timed one by one, into the full year
    QString keep;      // keep the station's file here
    QString station;   // start from a copy of this station's file
};

Settings settingsOf(const QStringList &args)
{
    Settings s;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            s.runs = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--samples"))
            s.samples = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--keep"))
            s.keep = args[i + 1];
        else if (args[i] == QLatin1String("--station"))
            s.station = args[i + 1];
    }
    return s;
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

std::int64_t rows(Database &db, const char *table)
{
    return results::toInt(
        db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).at(0).at(0));
}

// The station's own write of one run, as a finished board test makes it (the file opened, in
// WAL mode with full syncs, the run written in one transaction).
void timeStationWrites(const QString &file, const Settings &s)
{
    std::vector<double> ms;
    for (int i = 0; i < s.samples; ++i) {
        const board_test::BoardTestResult result = line_test::generatedResult(s.runs + i);
        results::StationRun run{
            &result, results::newRunId(), QStringLiteral("station-a"), QStringLiteral("op"), 0, {}};
        QElapsedTimer t;
        t.start();
        if (const auto failed = results::storeRun(file, run)) {
            std::fprintf(stderr, "line_year_run: %s\n", qPrintable(*failed));
            return;
        }
        ms.push_back(seconds(t) * 1000);
    }
    const double first = ms.front(); // the file's pages not yet in memory
    std::sort(ms.begin(), ms.end());
    std::printf("station insert per run (storeRun: opened, WAL, full sync, into %d runs): median "
                "%.2f ms, p95 %.2f ms, max %.2f ms, the first %.2f ms, over %d runs (goal < 20 "
                "ms)\n",
                s.runs, ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), first, s.samples);
}

// The report from the summary, and from the runs' rows alone as before there was one.
void timeReport(const char *name, Database &db)
{
    using results::Reading;
    for (const Reading reading : {Reading::Summary, Reading::RowsOnly})
        for (const bool charts : {false, true}) {
            QElapsedTimer t;
            t.start();
            results::LineFigures f = results::lineFigures(db, {}, false, reading);
            if (charts)
                results::addCharts(db, {}, f, results::kRunChartBuckets, reading);
            std::printf("line report %-10s %s%s: %.2f s (goal < 2 s): %d runs, %d units, %zu "
                        "measurements, %zu retested\n",
                        name,
                        charts ? "with charts (histograms, run charts in the database)"
                               : "figures only",
                        reading == Reading::RowsOnly ? ", rows only" : "", seconds(t), f.yield.runs,
                        f.yield.units, f.measurements.size(), f.retests.size());
        }
    // A month: its figures from days, its run charts from the summary's hours.
    const results::LineSelection march{{},
                                       QStringLiteral("2026-03-01T00:00:00.000Z"),
                                       QStringLiteral("2026-04-01T00:00:00.000Z"),
                                       {}};
    QElapsedTimer t;
    t.start();
    results::LineFigures f = results::lineFigures(db, march);
    results::addCharts(db, march, f);
    std::printf("line report %-10s March with charts: %.2f s: %d runs, %zu measurements\n", name,
                seconds(t), f.yield.runs, f.measurements.size());
}

// The station's file: a kept one brought to this schema, or a year generated.
void makeStation(const QString &file, const Settings &s)
{
    if (!s.station.isEmpty()) {
        QFile::copy(s.station, file);
        results::SqliteDatabase station(file, results::OpenMode::ExistingOnly);
        QElapsedTimer t;
        t.start();
        results::migrate(station);
        std::printf("station file %s: %lld runs, migrated in %.1f s\n", qPrintable(s.station),
                    (long long)rows(station, "run"), seconds(t));
        return;
    }
    results::SqliteDatabase station(file);
    // Made fast only for making the year; the station's own writes are timed below.
    station.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    QElapsedTimer t;
    t.start();
    line_test::writeGeneratedRuns(station, 0, s.runs, QStringLiteral("station-a"));
    std::printf("station year: %d runs, %lld steps, %lld measurements written in %.1f s, "
                "file %.0f MiB\n",
                s.runs, (long long)rows(station, "step"), (long long)rows(station, "measurement"),
                seconds(t), double(QFileInfo(file).size()) / 1048576.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as it comes, also into a file
    const Settings s = settingsOf(app.arguments());
    pg_test::PostgresServer server({"shared_buffers=512MB", "work_mem=64MB"});
    if (!server.refusal().empty()) {
        std::fprintf(stderr, "line_year_run: no PostgreSQL server: %s\n", server.refusal().c_str());
        return 2;
    }
    const QString file = QString::fromStdString(server.folder()) + "/station.sqlite";
    makeStation(file, s);
    timeStationWrites(file, s);

    if (server.createRole("station", "bench-password") != "" ||
        server.createDatabase("line", "station") != "")
        return 2;
    const std::string pgpass = server.folder() + "/pgpass";
    std::ofstream(pgpass) << "*:*:*:station:bench-password\n";
    chmod(pgpass.c_str(), 0600);
    setenv("PGPASSFILE", pgpass.c_str(), 1);
    const QString url = QString::fromStdString(server.url("line", "station"));
    results::SqliteDatabase station(file, results::OpenMode::ExistingOnly);
    std::unique_ptr<Database> line = results::openServerDatabase(url);
    for (const char *turn : {"first", "again"}) {
        QElapsedTimer t;
        t.start();
        const results::SyncOutcome o = results::syncRuns(station, *line);
        const double took = seconds(t);
        if (!o.failure.isEmpty()) {
            std::fprintf(stderr, "line_year_run: %s\n", qPrintable(o.failure));
            return 1;
        }
        const double rowsSent = double(o.sent) * (1 + 6 + line_test::kMeasurementsPerRun + 1);
        std::printf("sync %-5s: %d runs sent, %d there already, in %.1f s: %.0f runs/s, %.0f "
                    "rows/s\n",
                    turn, o.sent, o.alreadyThere, took, o.sent / took, rowsSent / took);
    }
    line->exec(QStringLiteral("ANALYZE"));
    std::printf("line database: %lld runs, %lld measurements\n", (long long)rows(*line, "run"),
                (long long)rows(*line, "measurement"));
    timeReport("sqlite", station);
    timeReport("postgresql", *line);
    if (!s.keep.isEmpty())
        QFile::copy(file, s.keep + "/station.sqlite");
    return 0;
}
