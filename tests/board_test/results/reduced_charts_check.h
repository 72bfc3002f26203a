/*
 * Reads one selection twice, from the rows with every value kept and again by the reading under
 * test with charts added, then rebuilds each chart from the kept values and compares. Measurements
 * are paired by position, so both reads must list them in the same order.
 */
#pragma once

// The charts the database reduces against every value read by brute force: each bin's count,
// and each bucket of runs holding exactly the least and greatest of its runs' values.
#include "line_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace results {

inline void expectChartsOfEveryValue(Database &db, const LineSelection &selection, int buckets,
                                     Reading reading = Reading::Summary)
{
    const LineFigures every = lineFigures(db, selection, true, Reading::RowsOnly);
    LineFigures reduced = lineFigures(db, selection, false, reading);
    addCharts(db, selection, reduced, buckets, reading);
    ASSERT_EQ(every.measurements.size(), reduced.measurements.size());
    int checkedBuckets = 0;
    for (std::size_t i = 0; i < every.measurements.size(); ++i) {
        const MeasurementFigures &e = every.measurements[i], &r = reduced.measurements[i];
        const std::string what = r.name.toStdString();
        ASSERT_EQ(e.values.size(), std::size_t(r.count)) << what;
        // With no values, min_element would return end(), which must not be dereferenced.
        if (e.values.empty())
            continue;
        EXPECT_EQ(r.minimum, *std::min_element(e.values.begin(), e.values.end())) << what;
        EXPECT_EQ(r.maximum, *std::max_element(e.values.begin(), e.values.end())) << what;

        const HistogramSpan span = histogramSpan(r);
        const double width = (span.high - span.low) / span.bins;
        std::vector<double> counts(std::size_t(span.bins), 0);
        // A value equal to span.high falls one past the last bin, so the clamp puts it back: with
        // span 0 to 10 in 5 bins, 10 gives 5 and is counted in bin 4.
        for (const double v : e.values)
            counts[std::size_t(
                std::clamp(int(std::floor((v - span.low) / width)), 0, span.bins - 1))] += 1;
        EXPECT_EQ(r.binCounts, counts) << what;

        ASSERT_FALSE(r.runBuckets.empty()) << what;
        EXPECT_LE(r.runBuckets.size(), std::size_t(buckets)) << what;
        // With a value in every run, the k-th value is the k-th run's.
        if (e.values.size() != std::size_t(reduced.yield.runs))
            continue;
        std::size_t next = 0;
        for (const auto &b : r.runBuckets) {
            ASSERT_EQ(std::size_t(b.firstRun), next + 1) << what << ": buckets follow each other";
            ASSERT_GE(b.lastRun, b.firstRun) << what;
            ASSERT_LE(std::size_t(b.lastRun), e.values.size()) << what;
            // Runs count from 1 and lastRun is included: runs 4 to 6 are offsets 3 up to, not
            // including, 6. The asserts above keep this range non-empty and inside the values.
            const auto from = e.values.begin() + b.firstRun - 1, to = e.values.begin() + b.lastRun;
            EXPECT_EQ(b.low, *std::min_element(from, to)) << what;
            EXPECT_EQ(b.high, *std::max_element(from, to)) << what;
            next = std::size_t(b.lastRun);
            ++checkedBuckets;
        }
        EXPECT_EQ(next, e.values.size()) << what << ": every run in a bucket";
    }
    // Keeps the skip above from passing a selection whose buckets were never compared.
    EXPECT_GT(checkedBuckets, 0) << "no measurement had a value in every run";
}

} // namespace results
