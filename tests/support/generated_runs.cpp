#include "generated_runs.h"

#include "plan.h"

#include <QDateTime>
#include <QUuid>

#include <array>
#include <random>

namespace line_test {

using board_test::Limit;
using board_test::Measurement;
using board_test::Outcome;
using board_test::StepKind;

namespace {

struct MeasurementShape {
    const char *name;
    const char *units;
    double mean, sd;
    std::optional<double> low, high;
};

struct StepShape {
    StepKind kind;
    const char *name;
    int labels; // measurements of each shape, on "input 0", "input 1", ...
    std::vector<MeasurementShape> measurements;
};

const std::vector<StepShape> &shapes()
{
    static const std::vector<StepShape> table{
        {StepKind::Integrity, "integrity", 1, {{"lostScans", "scans", 0, 0, std::nullopt, 0.5}}},
        {StepKind::Noise,
         "noise",
         8,
         {{"offsetLsb", "LSB", 0.5, 1.5, -8, 8}, {"noiseRmsLsb", "LSB", 1.2, 0.2, std::nullopt, 3}}},
        {StepKind::Loopback,
         "loopback",
         2,
         {{"gainError", "%", 0, 0.05, -0.25, 0.25},
          {"offsetError", "mV", 0, 0.8, -4, 4},
          {"inl", "LSB", 1.0, 0.3, -3, 3}}},
        {StepKind::Sine,
         "sine",
         4,
         {{"enob", "bits", 13.2, 0.15, 12.5, std::nullopt}, {"sinadDb", "dB", 81, 1, 77, 100}}},
        {StepKind::Histogram, "histogram", 1, {{"dnlMax", "LSB", 0.4, 0.1, -0.9, 0.9}}},
        {StepKind::Digital,
         "digital",
         1,
         {{"portAStuckBits", "bits", 0, 0, std::nullopt, 0.5}, {"portAReadBack", "", 1, 0, 1, 1}}},
    };
    return table;
}

QString timeOf(int index, double plusSeconds = 0)
{
    static const QDateTime base(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return base.addMSecs(qint64(index) * 150000 + qint64(plusSeconds * 1000))
        .toString(Qt::ISODateWithMs);
}

} // namespace

board_test::BoardTestResult generatedResult(int index)
{
    std::mt19937_64 random(std::uint64_t(index) * 0x9E3779B97F4A7C15ull + 1);
    std::normal_distribution<double> normal(0, 1);
    board_test::BoardTestResult r;
    r.planName = QStringLiteral("default");
    r.planSha256 = QString(64, QLatin1Char('a'));
    r.serial = QStringLiteral("SN%1").arg(index % 10 == 9 ? index - 1 : index, 6, 10,
                                          QLatin1Char('0'));
    r.programVersion = QStringLiteral("0.1.0");
    r.libraryFile = QStringLiteral("/usr/lib/ring-etest/libvortaq.so");
    r.startTime = timeOf(index);
    const bool failing = index % 12 == 5;
    double seconds = 0;
    for (const StepShape &shape : shapes()) {
        board_test::StepResult step;
        step.kind = shape.kind;
        step.name = QString::fromLatin1(shape.name);
        step.seconds = 2.0 + (index % 7) * 0.25;
        seconds += step.seconds;
        for (const MeasurementShape &m : shape.measurements)
            for (int label = 0; label < shape.labels; ++label) {
                Measurement out;
                out.name = QString::fromLatin1(m.name);
                out.label = QStringLiteral("input %1").arg(label);
                out.units = QString::fromLatin1(m.units);
                out.value = m.mean + m.sd * normal(random);
                out.limit = Limit{m.low, m.high, out.units};
                if (failing && step.measurements.empty() && shape.kind == StepKind::Noise)
                    out.value = 20; // above offsetLsb's limit
                out.outcome = board_test::judge(out.value, out.limit);
                out.uncertainty = m.sd / 10;
                step.measurements.push_back(out);
            }
        step.outcome = Outcome::Passed;
        for (const Measurement &m : step.measurements)
            if (m.outcome != Outcome::Passed)
                step.outcome = m.outcome;
        r.steps.push_back(step);
    }
    r.endTime = timeOf(index, seconds);
    r.verdict = board_test::verdictOf(r.steps);
    r.verdictReason = r.verdict == board_test::Verdict::Passed ? QString()
                                                               : QStringLiteral("offsetLsb");
    return r;
}

QString generatedRunId(int index, const QString &station)
{
    static const QUuid line(QStringLiteral("{6c1e7d0a-31b0-4f5e-9b7a-3c2d1e0f9a8b}"));
    return QUuid::createUuidV5(line, QStringLiteral("%1/%2").arg(station).arg(index))
        .toString(QUuid::WithoutBraces);
}

void writeGeneratedRuns(results::Database &db, int first, int count, const QString &station)
{
    results::RunWriter writer(db);
    for (int i = first; i < first + count; ++i) {
        const board_test::BoardTestResult result = generatedResult(i);
        results::StationRun run;
        run.result = &result;
        run.runId = generatedRunId(i, station);
        run.station = station;
        run.operatorName = QStringLiteral("op%1").arg(i % 3);
        run.exitCode = result.verdict == board_test::Verdict::Passed ? 0 : 7;
        run.files = {{QStringLiteral("json"), QStringLiteral("/runs/%1.json").arg(i)}};
        writer.write(run);
    }
}

} // namespace line_test
