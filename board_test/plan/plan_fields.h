#pragma once

#include "plan.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace board_test {

struct PlanError;

constexpr int kPlanInputs = 16;
constexpr int kPlanOutputs = 2;

// Collects a plan's faults with their places.
class Faults {
public:
    void add(const QString &place, const QString &message);
    bool any() const { return !list_.empty(); }
    std::vector<PlanError> take();

private:
    std::vector<PlanError> list_;
};

// The place of `key` inside `place`.
QString at(const QString &place, const QString &key);

// A whole number from min to max, or nothing.
std::optional<int> wholeIn(const QJsonValue &v, int min, int max);

// A value's reader: checks its type and range, stores it, or says what is wrong.
using Field = std::function<void(const QJsonValue &, StepPlan &, const QString &, Faults &)>;

Field number(double StepPlan::*field, double min, double max, const QString &what);
Field whole(int StepPlan::*field, int min, int max, const QString &what);
Field channelList();
Field oneChannel();
Field rampChannel();
Field rate();

// The fault of a value that is no input channel.
QString channelText();

} // namespace board_test
