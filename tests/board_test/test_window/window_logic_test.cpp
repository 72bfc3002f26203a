// What a plan drives, for the confirmation before a run, and the time a run has left.
#include "driven_outputs.h"
#include "time_left.h"

#include <gtest/gtest.h>

namespace {

using namespace board_test;
using namespace board_test_window;

StepPlan step(StepKind kind, bool enabled = true, int output = 0)
{
    StepPlan s;
    s.kind = kind;
    s.enabled = enabled;
    s.output = output;
    return s;
}

// One plan and the outputs it must be found to drive: restPortAOutput and steps go into the plan,
// portA and text are the expected answers.
struct DrivenCase {
    const char *name;
    bool restPortAOutput;
    std::vector<StepPlan> steps;
    bool portA;
    const char *text;
};

class Driven : public ::testing::TestWithParam<DrivenCase> {};

TEST_P(Driven, NamesEveryOutputThePlanTouches)
{
    const DrivenCase &c = GetParam();
    Plan plan;
    plan.rest.portAOutput = c.restPortAOutput;
    plan.steps = c.steps;
    const DrivenOutputs d = drivenOutputs(plan);
    EXPECT_TRUE(d.dac0 && d.dac1) << "the rest writes both outputs on every run";
    EXPECT_EQ(d.portA, c.portA);
    EXPECT_EQ(drivenOutputsText(d).toStdString(), c.text);
}

const char *const kBoth = "analog output 0 and analog output 1";
const char *const kAll = "analog output 0, analog output 1 and port A's eight lines (as outputs)";

// A disabled digital step does not count port A as driven, while a rest state with port A as
// output does so even with no steps. A loopback on output 1 adds nothing, since the rest already
// drives both analog outputs.
INSTANTIATE_TEST_SUITE_P(
    Cases, Driven,
    ::testing::Values(
        DrivenCase{"inputsOnly", false, {step(StepKind::Noise)}, false, kBoth},
        DrivenCase{"digitalStep", false, {step(StepKind::Digital)}, true, kAll},
        DrivenCase{"digitalOff", false, {step(StepKind::Digital, false)}, false, kBoth},
        DrivenCase{"restDrivesPortA", true, {}, true, kAll},
        DrivenCase{"loopback1", false, {step(StepKind::Loopback, true, 1)}, false, kBoth}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Driven, ConfirmingMoreCoversLessButNotTheOtherWayRound)
{
    const DrivenOutputs analog{true, true, false};
    const DrivenOutputs all{true, true, true};
    EXPECT_TRUE(all.covers(analog));
    EXPECT_TRUE(analog.covers(analog));
    EXPECT_FALSE(analog.covers(all));
    // A default DrivenOutputs drives nothing and still gets readable text.
    EXPECT_EQ(drivenOutputsText({}).toStdString(), "no output");
}

TEST(TimeLeftTest, CountsTheRestOfTheCurrentStepAndTheStepsToCome)
{
    // The planned seconds add up to 60, with the disabled step adding 0.
    TimeLeft t({10, 0, 20, 30}); // the second step is off
    EXPECT_DOUBLE_EQ(t.secondsLeft(0), 60);
    EXPECT_DOUBLE_EQ(t.overall(0), 0);
    t.stepStarted(0);
    // Half of the first step's 10 seconds is done, leaving 60 - 5 = 55.
    EXPECT_DOUBLE_EQ(t.secondsLeft(0.5), 55);
    EXPECT_DOUBLE_EQ(t.overall(0.5), 5.0 / 60);
    // The step took its planned 10 seconds, so the estimate for the rest is not stretched.
    t.stepEnded(10);
    t.stepStarted(2);
    // Half of the 20-second step remains, plus the 30 to come: 40. Done are 10 + 10 = 20 of 60.
    EXPECT_DOUBLE_EQ(t.secondsLeft(0.5), 40);
    EXPECT_DOUBLE_EQ(t.overall(0.5), 20.0 / 60);
    EXPECT_DOUBLE_EQ(t.overall(7), 30.0 / 60) << "a fraction beyond the step is the step's end";
}

TEST(TimeLeftTest, AFinishedStepThatRanSlowMakesTheRestSlowWithinReason)
{
    TimeLeft slow({10, 10});
    slow.stepStarted(0);
    // Planned at 10 seconds, it took 20, so the 10 seconds still planned are estimated at twice
    // that.
    slow.stepEnded(20);
    slow.stepStarted(1);
    EXPECT_DOUBLE_EQ(slow.secondsLeft(0), 20);

    TimeLeft stalled({1, 10});
    stalled.stepStarted(0);
    stalled.stepEnded(100); // a hundred times late: taken as four
    stalled.stepStarted(1);
    // With the slowdown held at four, the 10 planned seconds become 40 rather than 1000.
    EXPECT_DOUBLE_EQ(stalled.secondsLeft(0), 40);
}

TEST(TimeLeftTest, AnEmptyPlanHasNothingLeft)
{
    TimeLeft t(std::vector<double>{});
    // With no planned time, both the time left and the share done are 0, whatever fraction is
    // passed.
    EXPECT_DOUBLE_EQ(t.secondsLeft(0.3), 0);
    EXPECT_DOUBLE_EQ(t.overall(0.3), 0);
}

} // namespace
