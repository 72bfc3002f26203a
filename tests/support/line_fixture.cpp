/*
 * Assembles finished board results in memory from plain lists of measurements, without a device.
 * lineRun groups the measurements into steps by name, judges them, then lays fixture errors over
 * the steps and derives the verdict last. defaultSizedRun feeds it a seeded random list.
 */
#include "line_fixture.h"

#include "measurements.h"

#include <QDateTime>

#include <random>

namespace line_fixture {

using namespace board_test;

namespace {

// Finds the step or appends a new one, so steps keep the order of first mention. The reference is
// good only until the next append, which may move the vector's elements; callers fetch it anew for
// each item.
StepResult &stepNamed(BoardTestResult &r, const QString &name)
{
    for (StepResult &s : r.steps)
        if (s.name == name)
            return s;
    StepResult s;
    s.name = name;
    s.kind = StepKind::Noise;
    s.outcome = Outcome::Passed;
    s.seconds = 0.5;
    r.steps.push_back(s);
    return r.steps.back();
}

QString plusSeconds(const QString &startUtc, double seconds)
{
    return QDateTime::fromString(startUtc, Qt::ISODateWithMs)
        .addMSecs(qint64(seconds * 1000))
        .toString(Qt::ISODateWithMs);
}

} // namespace

BoardTestResult lineRun(const QString &serial, const QString &startUtc,
                        const std::vector<Taken> &taken,
                        const std::vector<std::pair<QString, QString>> &fixtureErrors,
                        const QString &plan)
{
    BoardTestResult r;
    r.planName = plan;
    r.planSha256 = QStringLiteral("ab").repeated(32);
    r.serial = serial;
    r.programVersion = QStringLiteral("0.1.0");
    r.libraryFile = QStringLiteral("/usr/lib/ring-etest/libvortaq.so");
    r.startTime = startUtc;
    for (const Taken &t : taken) {
        StepResult &step = stepNamed(r, t.step);
        Measurement m{t.name, t.on, QStringLiteral("LSB"), t.value, Limit{t.low, t.high, {}}};
        m.outcome = judge(m.value, m.limit);
        // Only ever turns a step to failed; a later passing measurement does not restore it.
        if (m.outcome != Outcome::Passed)
            step.outcome = Outcome::Failed;
        step.measurements.push_back(m);
    }
    // Runs after the measurements so that an error replaces a failed outcome and drops the values
    // taken. A step named only here is created empty.
    for (const auto &[name, why] : fixtureErrors) {
        StepResult &step = stepNamed(r, name);
        step.outcome = Outcome::Error;
        step.fixtureError = why;
        step.measurements.clear();
    }
    r.verdict = verdictOf(r.steps);
    // Matches the 0.5 s given to each step: six steps end 3 s after the start.
    r.endTime = plusSeconds(startUtc, 0.5 * double(r.steps.size()));
    return r;
}

BoardTestResult defaultSizedRun(const QString &serial, const QString &startUtc, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    const StepKind kinds[] = {StepKind::Integrity, StepKind::Noise,     StepKind::Loopback,
                              StepKind::Sine,      StepKind::Histogram, StepKind::Digital};
    std::vector<Taken> taken;
    // Goes round the six kinds, moving to the next measurement name after each round: i = 0, 6 and
    // 12 are all Integrity, with names 0, 1 and 2, wrapping at the end of the list. The input
    // number keeps repeated names apart.
    for (int i = 0; taken.size() < 34; ++i) {
        const StepKind kind = kinds[i % 6];
        const auto &names = measurementsOf(kind);
        const QString name =
            names.empty() ? QStringLiteral("value") : names[std::size_t(i / 6) % names.size()].name;
        taken.push_back(
            {kindName(kind), name, QStringLiteral("input %1").arg(i), noise(random), -6.0, 6.0});
    }
    return lineRun(serial, startUtc, taken, {}, QStringLiteral("default"));
}

} // namespace line_fixture
