/*
 * Runs the command that sends stored runs to the server and sums up the result in one line and an
 * exit status. The checks that need no database come first, the address and then the station file.
 * A failure can come back in the outcome or as a thrown DatabaseError; both end as text in
 * outcome.failure, so one branch reports them.
 */
#include "sync_session.h"

#include "exit_codes.h"
#include "run_sync.h"
#include "server_address.h"
#include "server_database.h"
#include "sqlite_database.h"

#include <QFileInfo>

namespace cli {
namespace {

// Writes the closing line and hands back the status, so that each way out of runSyncResults is a
// single return.
int said(TextSink &sink, const QString &line, ExitCode code)
{
    sink.write((line + QLatin1Char('\n')).toUtf8());
    return int(code);
}

QString runs(int n)
{
    return n == 1 ? QStringLiteral("1 run") : QStringLiteral("%1 runs").arg(n);
}

} // namespace

int runSyncResults(const QString &address, const QString &stationFile, Environment &env)
{
    if (const QString refusal = results::serverAddressRefusal(address); !refusal.isEmpty())
        return said(env.err, QStringLiteral("ring-etest-cli: --sync-results: ") + refusal,
                    ExitCode::Usage);
    // A station without a file has nothing to send, which counts as success and is said on stdout.
    if (!QFileInfo(stationFile).isFile())
        return said(env.out,
                    QStringLiteral("%1: no board-test runs stored here yet; nothing to send")
                        .arg(stationFile),
                    ExitCode::Passed);
    // Declared outside the try block so that the catch can put its text in and the code below can
    // read it on either path.
    results::SyncOutcome outcome;
    try {
        results::SqliteDatabase station(stationFile, results::OpenMode::ExistingOnly);
        const std::unique_ptr<results::Database> line = results::openServerDatabase(address);
        results::SyncOptions options;
        // Without a progress sink the callback stays unset. It refers to env, which outlives the
        // syncRuns call that uses it.
        if (env.progress)
            options.afterCommit = [&env](int sent, int toSend) {
                // Returns to the line's start, overwrites the count before and clears what a
                // longer text left.
                env.progress->write(
                    QStringLiteral("\rsent %1 of %2\033[K").arg(sent).arg(toSend).toUtf8());
            };
        outcome = results::syncRuns(station, *line, options);
        // Wipes the last count, so the closing line does not land behind it. With nothing sent
        // there is no count to wipe.
        if (env.progress && outcome.sent > 0)
            env.progress->write("\r\033[K");
    } catch (const results::DatabaseError &e) {
        outcome.failure = e.text();
    }
    if (!outcome.failure.isEmpty())
        return said(env.err,
                    QStringLiteral("ring-etest-cli: --sync-results: sent %1, then stopped: %2; "
                                   "the station keeps every run and sends the rest next time")
                        .arg(runs(outcome.sent), outcome.failure),
                    ExitCode::NotSent);
    const QString files = outcome.filesUpdated == 0
                              ? QString()
                              : QStringLiteral("; %1 record files of runs sent before, saved since")
                                    .arg(outcome.filesUpdated);
    // All the strings go in through one arg call, so a percent sign in the address is not taken
    // for a place to fill.
    return said(env.out,
                QStringLiteral("sent %1 to %2 (%3 there already; the station holds %4%5)")
                    .arg(runs(outcome.sent), address, runs(outcome.alreadyThere),
                         runs(outcome.stationRuns), files),
                ExitCode::Passed);
}

} // namespace cli
