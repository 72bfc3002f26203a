#pragma once

#include "plan.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace board_test {

// A measurement carries its value, its limit and its outcome together, so that no report
// ever judges again.
enum class Outcome { Passed, Failed, Error, NotRun };

QString outcomeName(Outcome outcome);

struct Measurement {
    QString name;  // the plan's name for it, e.g. offsetLsb
    QString label; // what it was taken on, e.g. "input 3" or "output 0 -> input 0"
    QString units;
    double value = 0;
    std::optional<Limit> limit; // none: recorded, not judged
    Outcome outcome = Outcome::Passed;
    // +- this, in its units, where the method states one.
    std::optional<double> uncertainty = std::nullopt;
};

// Outcome of a value against a limit: a value that is not a number never passes.
Outcome judge(double value, const std::optional<Limit> &limit);

// The samples a step took, for the raw record: scans of `channels` inputs, or a histogram.
struct RawBlock {
    QString name;
    double rateHz = 0;
    int channels = 0;
    std::vector<float> samples; // scan by scan
};

// A curve behind a step's numbers, for plots.
struct Curve {
    QString name;
    QString xUnits;
    QString yUnits;
    std::vector<double> x;
    std::vector<double> y;
};

struct StepResult {
    QString name;
    StepKind kind = StepKind::Integrity;
    Outcome outcome = Outcome::NotRun;
    QString fixtureError; // why the step could not measure
    std::vector<Measurement> measurements;
    QJsonObject diagnostics;
    std::vector<RawBlock> raw;
    std::vector<Curve> curves;
    double seconds = 0;
};

enum class Verdict { Passed, Failed, FixtureError, NoDevice, Interrupted };

QString verdictName(Verdict verdict);

struct BoardTestResult {
    QString planName;
    QString planSha256;
    QString serial;
    QString programVersion;
    QString libraryFile;
    QString startTime; // ISO 8601, UTC
    QString endTime;
    std::vector<StepResult> steps;
    Verdict verdict = Verdict::Passed;
    QString verdictReason;
};

// The verdict of finished steps: any fixture error first (nothing else can be trusted), then
// any failed limit.
Verdict verdictOf(const std::vector<StepResult> &steps);

} // namespace board_test
