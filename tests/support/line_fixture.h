#pragma once

#include "result.h"

#include <QString>

#include <optional>
#include <vector>

namespace line_fixture {

// One measurement of a made-up run: which step took it, its name, what on, its value and limits.
struct Taken {
    QString step;
    QString name;
    QString on;
    double value = 0;
    std::optional<double> low;
    std::optional<double> high;
};

// A finished run of plan `plan` on `serial`, started at `startUtc` (ISO 8601), of the steps the
// measurements name (in their order; kind noise), each judged against its limits; a step named in
// `fixtureErrors` (step, reason) stopped by the fixture instead. The verdict follows the steps.
board_test::BoardTestResult
lineRun(const QString &serial, const QString &startUtc, const std::vector<Taken> &taken,
        const std::vector<std::pair<QString, QString>> &fixtureErrors = {},
        const QString &plan = QStringLiteral("line plan"));

// A run the size of the default plan's (34 measurements over its steps), values drawn from
// `seed`, every one within its limits.
board_test::BoardTestResult defaultSizedRun(const QString &serial, const QString &startUtc,
                                            unsigned seed);

} // namespace line_fixture
