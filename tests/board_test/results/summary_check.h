#pragma once

// The line report's figures from the summary against those from the runs' own rows: the same
// measurements, counts and failures, the same means and spreads but for the last bits of sums
// added in another order, the same Pareto; each histogram's bins holding exactly the values in
// them, and each run chart's bucket the extremes of its runs.
#include "line_figures.h"
#include "summary_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace results {

// What the summary counts, and what it should by the rows: runs marked as added, runs, values,
// values on the coarse grid. A run added twice, or half, shows.
struct SummaryTotals {
    std::int64_t marked = 0;
    std::int64_t runs = 0;
    std::int64_t values = 0;
    std::int64_t binned = 0;
    bool operator==(const SummaryTotals &) const = default;
};

inline void PrintTo(const SummaryTotals &t, std::ostream *os)
{
    *os << t.marked << " marked, " << t.runs << " runs, " << t.values << " values, " << t.binned
        << " binned";
}

inline std::int64_t countOf(Database &db, const QString &sql)
{
    return toInt(db.query(sql).at(0).at(0));
}

inline SummaryTotals summaryTotals(Database &db)
{
    return {countOf(db, QStringLiteral("SELECT COUNT(*) FROM summarized_run")),
            countOf(db, QStringLiteral("SELECT SUM(runs) FROM summary_runs")),
            countOf(db, QStringLiteral("SELECT SUM(value_count) FROM summary_measurement")),
            countOf(db, QStringLiteral("SELECT SUM(value_count) FROM summary_bin WHERE grid = 0"))};
}

inline SummaryTotals rowTotals(Database &db)
{
    const QString counted = QStringLiteral(" FROM measurement m JOIN run r ON r.run_id = m.run_id"
                                           " WHERE r.verdict <> 'interrupted'");
    return {countOf(db, QStringLiteral("SELECT COUNT(*) FROM run")),
            countOf(db, QStringLiteral("SELECT COUNT(*) FROM run WHERE verdict <> 'interrupted'")),
            countOf(db, QStringLiteral("SELECT COUNT(m.value)") + counted),
            countOf(db, QStringLiteral("SELECT COUNT(m.value)") + counted)};
}

inline void expectNear(double a, double b, const std::string &what)
{
    EXPECT_NEAR(a, b, 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)})) << what;
}

inline void expectSameMeasurements(const std::vector<MeasurementFigures> &summed,
                                   const std::vector<MeasurementFigures> &rows)
{
    ASSERT_EQ(summed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MeasurementFigures &s = summed[i], &r = rows[i];
        const std::string what = (r.step + QLatin1Char('/') + r.name).toStdString();
        EXPECT_EQ(std::tie(s.stepIndex, s.step, s.name, s.takenOn, s.units, s.low, s.high),
                  std::tie(r.stepIndex, r.step, r.name, r.takenOn, r.units, r.low, r.high))
            << what;
        EXPECT_EQ(s.count, r.count) << what;
        EXPECT_EQ(s.failed, r.failed) << what;
        EXPECT_EQ(s.minimum, r.minimum) << what;
        EXPECT_EQ(s.maximum, r.maximum) << what;
        expectNear(s.mean, r.mean, what);
        expectNear(s.sd, r.sd, what);
        ASSERT_EQ(s.cpk.has_value(), r.cpk.has_value()) << what;
        if (s.cpk)
            expectNear(*s.cpk, *r.cpk, what);
    }
}

inline void expectSamePareto(const std::vector<ParetoRow> &a, const std::vector<ParetoRow> &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::tie(a[i].fixtureError, a[i].step, a[i].what, a[i].count),
                  std::tie(b[i].fixtureError, b[i].step, b[i].what, b[i].count))
            << i;
}

// What the summary is to answer of a selection: its figures (and Pareto), its histograms, its
// run charts.
struct Answers {
    bool figures = true;
    bool histograms = true;
    bool runCharts = true;
};

// The summary answers what `answers` says of `selection` (run charts in `buckets`) with what the
// rows give, and declines the figures where it is not to answer them.
inline void expectSummaryAsRows(Database &db, const LineSelection &selection, Answers answers,
                                int buckets)
{
    const LineFigures rows = lineFigures(db, selection, true, Reading::RowsOnly);
    const auto summed = summaryMeasurements(db, selection);
    ASSERT_EQ(summed.has_value(), answers.figures) << "the summary answers the figures";
    if (summed) {
        expectSameMeasurements(*summed, rows.measurements);
        expectSamePareto(lineFigures(db, selection).pareto, rows.pareto);
    }
    const bool histograms = answers.histograms;
    const bool runCharts = answers.runCharts;
    LineFigures f = rows;
    if (summed)
        f.measurements = *summed;
    for (std::size_t i = 0; i < f.measurements.size(); ++i) {
        MeasurementFigures &m = f.measurements[i];
        const std::vector<double> &values = rows.measurements[i].values;
        const std::string what = m.name.toStdString();
        if (values.empty() || !histograms)
            continue;
        ASSERT_TRUE(addSummaryHistogram(db, selection, m)) << what;
        const HistogramSpan span = histogramSpan(m);
        ASSERT_TRUE(m.binSpan) << what;
        EXPECT_LT(span.low, *m.minimum) << what;
        EXPECT_GT(span.high, *m.maximum) << what;
        for (const auto &limit : {m.low, m.high})
            if (limit) {
                EXPECT_LE(span.low, *limit) << what;
                EXPECT_GE(span.high, *limit) << what;
            }
        const double width = (span.high - span.low) / span.bins;
        std::vector<double> counts(std::size_t(span.bins), 0);
        for (const double v : values)
            counts[std::size_t(
                std::clamp(int(std::floor((v - span.low) / width)), 0, span.bins - 1))] += 1;
        EXPECT_EQ(m.binCounts, counts) << what;
    }
    if (!runCharts)
        return;
    ASSERT_TRUE(addSummaryRunBuckets(db, selection, f, buckets));
    int checked = 0;
    for (std::size_t i = 0; i < f.measurements.size(); ++i) {
        const MeasurementFigures &m = f.measurements[i];
        const std::vector<double> &values = rows.measurements[i].values;
        if (values.size() != std::size_t(rows.yield.runs))
            continue; // not a value in every run: the k-th value is not the k-th run's
        EXPECT_LE(m.runBuckets.size(), std::size_t(buckets));
        int next = 0;
        for (const auto &b : m.runBuckets) {
            ASSERT_EQ(b.firstRun, next + 1) << "buckets follow each other";
            ASSERT_GE(b.lastRun, b.firstRun);
            const auto from = values.begin() + b.firstRun - 1, to = values.begin() + b.lastRun;
            EXPECT_EQ(b.low, *std::min_element(from, to));
            EXPECT_EQ(b.high, *std::max_element(from, to));
            next = b.lastRun;
        }
        EXPECT_EQ(next, rows.yield.runs) << "every run in a bucket";
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no measurement had a value in every run";
}

} // namespace results
