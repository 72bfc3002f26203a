#pragma once

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace board_test {

// Where a measured value must lie; either end may be open.
struct Limit {
    std::optional<double> low;
    std::optional<double> high;
    QString units;
};

enum class StepKind { Integrity, Noise, Loopback, Sine, Histogram, Digital };
// Keep it the last enumerator: the kind tables hold one row for each kind up to it.
constexpr StepKind kLastStepKind = StepKind::Digital;

// One step of a plan. Which fields a step reads depends on its kind; the parser fills every
// field from the plan or from the kind's default.
struct StepPlan {
    StepKind kind = StepKind::Integrity;
    QString name;
    bool enabled = true;
    std::vector<int> channels;      // inputs measured (integrity, noise, sine, histogram)
    std::optional<int> rampChannel; // integrity
    double rateHz = 10000;
    double seconds = 5;              // integrity
    int scans = 20000;               // noise: scans per channel
    int output = 0;                  // loopback: the output that drives...
    int input = 0;                   // ...this input
    int points = 33;                 // loopback: sweep points, major carries added
    double settleSeconds = 0.02;     // loopback
    int averageScans = 64;           // loopback
    double frequencyHz = 0;          // sine, histogram: the generator's frequency
    double dnlResolutionLsb = 0.1;   // histogram
    double confidence = 0.95;        // histogram: two-sided
    std::map<QString, Limit> limits; // measurement name -> limit
};

// What the outputs and port A are left at after the test, on every path.
struct RestState {
    int dac0 = 0;
    int dac1 = 0;
    bool portAOutput = false;
    int portALevels = 0;
};

struct Plan {
    int version = 1;
    QString name;
    RestState rest;
    std::vector<StepPlan> steps;
};

QString kindName(StepKind kind);

} // namespace board_test
