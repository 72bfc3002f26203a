#pragma once

#include "database.h"
#include "line_selection.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace results {

// A measurement's capability is marked as unsure below this many values.
inline constexpr int kCapabilityMinimum = 30;

// Yields of the selected runs. A unit is a serial on a plan; its attempts are its runs in the
// order they started, across stations. Interrupted runs count in none of these (they are no
// verdict on the board), and runs without a serial count only by run.
struct LineYield {
    int units = 0;
    int firstPassUnits = 0; // passed on their first attempt
    int finalPassUnits = 0; // passed on their last attempt
    int runs = 0;
    int passedRuns = 0;
    int interruptedRuns = 0;
    // passedByAttempt[k]: units that first passed on attempt k + 1.
    std::vector<int> passedByAttempt;
};

// What a measurement's histogram covers: its values and limits, a little wider than both, in
// about the square root of its count of bins (or as the summary's fine bins drew them).
struct HistogramSpan {
    double low = 0;
    double high = 1;
    int bins = 5;
};

struct MeasurementFigures {
    int stepIndex = 0; // the step's place in the plan
    QString step;
    QString name;
    QString takenOn;
    QString units;
    std::optional<double> low;
    std::optional<double> high;
    int count = 0; // values (a value that was not a number is not one)
    int failed = 0;
    double mean = 0;
    double sd = 0; // sample standard deviation; 0 below two values
    // min((high - mean) / 3 sd, (mean - low) / 3 sd) over the limits it has; none without a
    // limit or a spread.
    std::optional<double> cpk;
    bool fewValues() const { return count < kCapabilityMinimum; }
    std::vector<double> values;    // in the order the runs started, when asked for
    std::optional<double> minimum; // of its values
    std::optional<double> maximum;
    // The charts reduced in the database, when asked for: the histogram's counts over
    // histogramSpan(), and the run chart's buckets of runs in the order they started.
    std::vector<double> binCounts;
    // Where the summary counted them: bins of whole fine bins, their span widened to those.
    std::optional<HistogramSpan> binSpan;
    struct Bucket {
        int firstRun = 0; // among the selected runs, from 1
        int lastRun = 0;
        double low = 0; // the least and greatest value taken in those runs
        double high = 0;
    };
    std::vector<Bucket> runBuckets;
};

HistogramSpan histogramSpan(const MeasurementFigures &m);

// A run chart has at most this many buckets of runs, each drawn as its least and greatest value.
inline constexpr int kRunChartBuckets = 300;

// A failed measurement or a fixture error, with how many selected runs had it.
struct ParetoRow {
    bool fixtureError = false;
    QString step;
    QString what; // the measurement and what it was taken on, or the fixture's reason
    int count = 0;
};

struct RetestRow {
    QString serial;
    QString plan;
    QStringList verdicts; // in the order the runs started
    QString firstUtc;
    QString lastUtc;
};

struct LineFigures {
    LineYield yield;
    std::vector<MeasurementFigures> measurements;
    std::vector<ParetoRow> pareto; // most frequent first
    std::vector<RetestRow> retests;
};

// Where the figures are read from: the summary kept beside the runs (line_summary.h) wherever
// it answers the selection exactly, the runs' own rows elsewhere; or the rows only.
enum class Reading { Summary, RowsOnly };

// The line report's figures, by the same queries on any database. With `values`, every
// measurement's values too, for its histogram and run chart.
LineFigures lineFigures(Database &db, const LineSelection &selection, bool values = false,
                        Reading reading = Reading::Summary);

// The histograms and run charts of `figures`' measurements, counted and reduced by the database
// (binCounts, runBuckets) instead of read value by value.
void addCharts(Database &db, const LineSelection &selection, LineFigures &figures,
               int buckets = kRunChartBuckets, Reading reading = Reading::Summary);

// One board's runs in the order they started.
struct HistoryRun {
    QString runId;
    QString startUtc;
    QString station;
    QString operatorName;
    QString plan;
    int attempt = 0; // the station's count
    QString verdict;
    QString reason;
    double seconds = 0;
    QStringList failures; // failed measurements and fixture errors, as the Pareto names them
};
std::vector<HistoryRun> serialHistory(Database &db, const LineSelection &selection);

// The ratio, or none for 0 of 0.
std::optional<double> share(int part, int whole);

} // namespace results
