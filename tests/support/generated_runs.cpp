/*
 * Builds test runs from nothing but their index and stores ranges of them through
 * results::RunWriter. The result comes from line_fixture, seeded with the index, and is then
 * altered for retests and failures. Start times and ids are computed the same way, so a repeated
 * call gives the same runs.
 */
#include "generated_runs.h"

#include "line_fixture.h"
#include "run_store.h"

#include <QDateTime>
#include <QUuid>

namespace line_test {

namespace {

QString timeOf(int index)
{
    static const QDateTime base(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // Widened before multiplying so that a large index cannot overflow int. Index 576 starts
    // exactly one day after the base.
    return base.addSecs(qint64(index) * 150).toString(Qt::ISODateWithMs);
}

QString runIdOf(int index, const QString &station)
{
    static const QUuid line(QStringLiteral("{6c1e7d0a-31b0-4f5e-9b7a-3c2d1e0f9a8b}"));
    return QUuid::createUuidV5(line, QStringLiteral("%1/%2").arg(station).arg(index))
        .toString(QUuid::WithoutBraces);
}

} // namespace

board_test::BoardTestResult generatedResult(int index)
{
    // Index 19 takes the serial of index 18, SN000018.
    const int unit = index % 10 == 9 ? index - 1 : index;
    board_test::BoardTestResult r = line_fixture::defaultSizedRun(
        QStringLiteral("SN%1").arg(unit, 6, 10, QLatin1Char('0')), timeOf(index), unsigned(index));
    // Indexes 5, 17, 29 and so on fail. Outcome and verdict were already settled, so they are
    // worked out again from the measurement upwards.
    if (index % 12 == 5) {
        board_test::StepResult &step = r.steps.front();
        board_test::Measurement &m = step.measurements.front();
        m.value = 40; // outside its limits
        m.outcome = board_test::judge(m.value, m.limit);
        step.outcome = m.outcome;
        r.verdict = board_test::verdictOf(r.steps);
        r.verdictReason = m.name;
    }
    return r;
}

void writeGeneratedRuns(results::Database &db, int first, int count, const QString &station)
{
    results::RunWriter writer(db);
    for (int i = first; i < first + count; ++i) {
        const board_test::BoardTestResult result = generatedResult(i);
        results::StationRun run;
        // Points at this iteration's local, so the write must come before the iteration ends.
        run.result = &result;
        run.runId = runIdOf(i, station);
        run.station = station;
        run.operatorName = QStringLiteral("op%1").arg(i % 3);
        run.exitCode = result.verdict == board_test::Verdict::Passed ? 0 : 7;
        run.files = {{QStringLiteral("json"), QStringLiteral("/runs/%1.json").arg(i)}};
        writer.write(run);
    }
}

} // namespace line_test
