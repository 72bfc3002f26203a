// The verdict's words, shared by the Board Test window and the command line.
#include "verdict_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace board_test {
namespace {

// Builds results with a known number of failed measurements and checks the count and the wording
// made from them. withFailures() puts the same step in twice, so 1 failed and 2 passed give 3
// measurements per step and 2 failures in the whole result. The cases cover a verdict alone, with
// a reason, with a count, and with both joined by a semicolon.
BoardTestResult withFailures(Verdict verdict, const QString &reason, int failed, int passed)
{
    BoardTestResult r;
    r.verdict = verdict;
    r.verdictReason = reason;
    StepResult s;
    for (int i = 0; i < failed + passed; ++i) {
        Measurement m;
        m.name = QStringLiteral("m%1").arg(i);
        // The first ones fail: with 1 failed and 2 passed, m0 fails and m1 and m2 pass.
        m.outcome = i < failed ? Outcome::Failed : Outcome::Passed;
        s.measurements.push_back(m);
    }
    r.steps = {s, s}; // the failures of every step count
    return r;
}

struct VerdictCase {
    Verdict verdict;
    QString reason;
    int failedPerStep;
    QString expected;
};

void PrintTo(const VerdictCase &c, std::ostream *os)
{
    *os << c.expected.toStdString();
}

class VerdictTextTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTextTest, NamesTheVerdictItsReasonAndTheFailedCount)
{
    const VerdictCase &c = GetParam();
    const BoardTestResult r = withFailures(c.verdict, c.reason, c.failedPerStep, 2);
    // Twice the number per step, because withFailures() holds two equal steps.
    EXPECT_EQ(failedCount(r), 2 * c.failedPerStep);
    EXPECT_EQ(verdictText(r).toStdString(), c.expected.toStdString());
}

// The expected texts take the verdict's name from verdictName(), so these cases fix the words
// around it and not the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictTextTest,
    ::testing::Values(
        VerdictCase{
            Verdict::Passed, {}, 0, QStringLiteral("Verdict: ") + verdictName(Verdict::Passed)},
        VerdictCase{Verdict::Failed,
                    {},
                    1,
                    QStringLiteral("Verdict: %1 (2 measurements outside their limits)")
                        .arg(verdictName(Verdict::Failed))},
        VerdictCase{Verdict::FixtureError, QStringLiteral("no signal on input 3"), 0,
                    QStringLiteral("Verdict: %1 (no signal on input 3)")
                        .arg(verdictName(Verdict::FixtureError))},
        VerdictCase{Verdict::Interrupted, QStringLiteral("stopped"), 2,
                    QStringLiteral("Verdict: %1 (stopped; 4 measurements outside their limits)")
                        .arg(verdictName(Verdict::Interrupted))}));

TEST(VerdictText, OneFailureIsSingular)
{
    BoardTestResult r = withFailures(Verdict::Failed, {}, 1, 0);
    // One failure per step makes two in all; dropping a step leaves the single one that the
    // wording needs.
    r.steps.pop_back();
    EXPECT_TRUE(verdictText(r).endsWith(QStringLiteral("(1 measurement outside its limits)")));
}

} // namespace
} // namespace board_test
