/*
 * Checks how losses are folded into a bounded gap table, and how read buffers travel between the
 * two ends of the queue. addGap() runs on a table of rows before and after one added loss. The
 * queue tests take a slot through its round: tryAcquire(), publish(), waitPublished(), release(),
 * after which it can be acquired again. Waits have deadlines, so a read that never arrives fails
 * the test instead of hanging it.
 */
#include "queued_read.h"
#include "read_queue.h"

#include <gtest/gtest.h>

namespace {

using recorder::layout::GapCause;
using recorder::layout::GapRow;

struct GapRowCase {
    const char *name;
    std::vector<GapRow> before;
    GapRow added;
    std::size_t limit;
    std::vector<GapRow> after;
};

// Leaves out the two fields that are zero in all rows of the table below.
bool sameGap(const GapRow &a, const GapRow &b)
{
    return a.firstScan == b.firstScan && a.count == b.count && a.cause == b.cause &&
           a.exact == b.exact;
}

class AddGap : public ::testing::TestWithParam<GapRowCase> {};

TEST_P(AddGap, KeepsLossesWithinTheLimit)
{
    std::vector<GapRow> gaps = GetParam().before;
    // With capacity for `limit` rows up front, a table kept within the limit does not reallocate.
    gaps.reserve(GetParam().limit);
    recorder::addGap(gaps, GetParam().added, GetParam().limit);
    ASSERT_EQ(gaps.size(), GetParam().after.size());
    for (std::size_t i = 0; i < gaps.size(); ++i)
        EXPECT_TRUE(sameGap(gaps[i], GetParam().after[i])) << i;
}

// The same scans, 100 to 149, under two causes: whether a loss starting at 150 is merged then
// depends on the cause alone.
const GapRow kDrop{100, 50, 0, 0, GapCause::RecordingDrop, 1};
const GapRow kOverrun{100, 50, 0, 0, GapCause::Overrun, 1};

// In the last case the table is full with 200..209 as its last row. Adding 300..304 stretches that
// row to 200..304, 105 scans, which takes in 90 scans that were not lost, so `exact` drops to 0.
// The row keeps its own cause.
INSTANTIATE_TEST_SUITE_P(
    Rows, AddGap,
    ::testing::Values(GapRowCase{"first", {}, kDrop, 4, {kDrop}},
                      GapRowCase{"drop_continues_drop",
                                 {kDrop},
                                 {150, 30, 0, 0, GapCause::RecordingDrop, 1},
                                 4,
                                 {{100, 80, 0, 0, GapCause::RecordingDrop, 1}}},
                      GapRowCase{"drop_after_a_hole",
                                 {kDrop},
                                 {160, 30, 0, 0, GapCause::RecordingDrop, 1},
                                 4,
                                 {kDrop, {160, 30, 0, 0, GapCause::RecordingDrop, 1}}},
                      GapRowCase{"overruns_never_merge",
                                 {kOverrun},
                                 {150, 30, 0, 0, GapCause::Overrun, 1},
                                 4,
                                 {kOverrun, {150, 30, 0, 0, GapCause::Overrun, 1}}},
                      GapRowCase{"full_widens_the_last_as_an_estimate",
                                 {kOverrun, {200, 10, 0, 0, GapCause::Overrun, 1}},
                                 {300, 5, 0, 0, GapCause::RampBreak, 1},
                                 2,
                                 {kOverrun, {200, 105, 0, 0, GapCause::Overrun, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadQueue, HandsReadsOverInOrderAndRefusesWhenEverySlotIsTaken)
{
    recorder::ReadQueue queue(2, 8, 4);
    recorder::QueuedRead *a = queue.tryAcquire();
    recorder::QueuedRead *b = queue.tryAcquire();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(queue.tryAcquire(), nullptr);
    EXPECT_GE(a->samples.capacity(), 8u);
    a->firstScan = 1;
    b->firstScan = 2;
    queue.publish(a);
    queue.publish(b);
    const auto soon = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    EXPECT_EQ(queue.waitPublished(soon), a);
    queue.release(a);
    // `b` is still published and not released, so the slot of `a` is the one that can be free.
    EXPECT_EQ(queue.tryAcquire(), a);
    EXPECT_EQ(queue.waitPublished(soon), b);
    EXPECT_TRUE(queue.empty());
}

TEST(ReadQueue, AWaitEndsEmptyAtItsDeadlineOrWhenWoken)
{
    recorder::ReadQueue queue(1, 1, 1);
    EXPECT_EQ(queue.waitPublished(std::chrono::steady_clock::now()), nullptr);
    // The wake comes before the wait and must be remembered: if it were lost, the next call would
    // sleep for an hour.
    queue.wake();
    EXPECT_EQ(queue.waitPublished(std::chrono::steady_clock::now() + std::chrono::hours(1)),
              nullptr);
}

} // namespace
