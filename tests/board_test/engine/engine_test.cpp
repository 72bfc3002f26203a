// The engine on the stand-in's model, on virtual time: the default plan on a good board, the
// outputs put back on every path, and the verdicts.
#include "board_test_run.h"
#include "default_plan.h"
#include "model_device.h"
#include "plan_parser.h"

#include <gtest/gtest.h>

namespace board_test {
namespace {

using testing::ModelCounter;
using testing::ModelDevice;

// Runs whole plans, written as JSON, through runBoardTest and checks the verdict, the step
// outcomes and the state the outputs are left in. planOf turns the JSON into a Plan; the fixture's
// run hands it to the engine with a model device and a counter on the same clock; expectRest then
// reads the model itself, not the engine's result. Trouble is brought in from outside: a cancel
// function, a library without devices, a rate too high, a limit that a good board misses.
Plan planOf(const QByteArray &json)
{
    const ParsedPlan parsed = parsePlan(json);
    // A plan that does not parse is reported with its first error; std::get below then throws
    // std::bad_variant_access, which ends the test before the engine runs.
    if (!std::holds_alternative<Plan>(parsed))
        ADD_FAILURE() << std::get<std::vector<PlanError>>(parsed).front().text().toStdString();
    return std::get<Plan>(parsed);
}

// GoogleTest builds a new fixture for each test, so output states do not carry over between tests.
// Two runs within one test do share the model.
struct Engine : ::testing::Test {
    ModelDevice device;
    // Must stay below `device`: members are initialised in the order of declaration, and this one
    // takes device.clock.
    ModelCounter counter{device.clock};
    Progress progress;

    BoardTestResult run(const Plan &plan, std::function<bool()> cancelled = {})
    {
        return runBoardTest(plan, {"plan", "S-1", "test", "model"}, device, counter, progress,
                            cancelled);
    }

    void expectRest(const RestState &rest)
    {
        const vortaq::ModelState s = device.model.state();
        EXPECT_EQ(s.dacCounts[0], rest.dac0);
        EXPECT_EQ(s.dacCounts[1], rest.dac1);
        EXPECT_EQ(s.outputMask, rest.portAOutput ? 1 : 0);
        EXPECT_FALSE(s.running);
    }
};

TEST_F(Engine, TheDefaultPlanPassesOnAGoodBoardWithMarginAndLeavesTheOutputsAtRest)
{
    const Plan plan = planOf(defaultPlanJson());
    // The end state expected below is plan.rest, not this count.
    device.model.writeDac(0, 0, 1234); // as a user left them
    const BoardTestResult r = run(plan);
    EXPECT_EQ(r.verdict, Verdict::Passed) << r.verdictReason.toStdString();
    ASSERT_EQ(r.steps.size(), plan.steps.size());
    for (const StepResult &s : r.steps) {
        // The default plan's histogram step is expected not to run, and that must not keep the
        // verdict from being Passed.
        const bool enabled = s.kind != StepKind::Histogram;
        EXPECT_EQ(s.outcome, enabled ? Outcome::Passed : Outcome::NotRun)
            << s.name.toStdString() << ": " << s.fixtureError.toStdString();
        for (const Measurement &m : s.measurements) {
            EXPECT_EQ(m.outcome, Outcome::Passed)
                << s.name.toStdString() << " " << m.name.toStdString() << " " << m.value;
            ASSERT_TRUE(m.limit) << m.name.toStdString();
            // With margin: a tenth of the limit's width away from either end.
            if (m.limit->low && m.limit->high) {
                // With limits of 0 and 10 the value must lie strictly between 1 and 9. A one-sided
                // limit has no width, so there the outcome alone counts.
                EXPECT_GT(std::min(m.value - *m.limit->low, *m.limit->high - m.value),
                          0.1 * (*m.limit->high - *m.limit->low))
                    << m.name.toStdString() << " " << m.value;
            }
        }
    }
    expectRest(plan.rest);
    EXPECT_EQ(r.serial, "S-1");
    // A SHA-256 is 32 bytes, 64 digits in hex.
    EXPECT_EQ(r.planSha256.size(), 64);
}

TEST_F(Engine, StoppedInTheMiddleOfTheSweepItPutsTheOutputsBack)
{
    Plan plan = planOf(defaultPlanJson());
    // The two DAC values differ and neither is zero, so outputs swapped or merely cleared would
    // show.
    plan.rest = {100, 200, true, 0x5A};
    int dacCalls = 0;
    bool stop = false;
    device.beforeCall = [&](const char *call) {
        // The tenth DAC call only raises the flag; the run ends when the engine next asks
        // `cancelled`. The flag stays up, so the outputs must be put back even while `cancelled`
        // still answers true.
        if (std::string_view(call) == "dac" && ++dacCalls == 10)
            stop = true; // as Ctrl+C in the first loopback step
    };
    const BoardTestResult r = run(plan, [&] { return stop; });
    EXPECT_EQ(r.verdict, Verdict::Interrupted);
    ASSERT_FALSE(r.steps.empty());
    EXPECT_EQ(r.steps.back().kind, StepKind::Loopback);
    EXPECT_EQ(r.steps.back().fixtureError, "interrupted");
    expectRest(plan.rest);
    // expectRest does not compare the latches, so the 0x5A of plan.rest is checked here, in the
    // low eight bits.
    EXPECT_EQ(device.model.state().latches & 0xFF, 0x5Au);
}

TEST_F(Engine, NoDeviceIsItsOwnVerdictAndCallsNothingElse)
{
    // Each override counts itself and answers 0, which from GetDevices means that no board is
    // present. A stray call of whichever kind therefore raises the count above one.
    struct Empty final : device::DeviceLibrary {
        int calls = 0;
        device::Result CloseDevice(std::uint32_t) override { return ++calls, 0; }
        device::Result GetDevices() override { return ++calls, 0; }
        device::Result ADC_FullStartRing(std::uint32_t, std::uint8_t *, std::uint32_t *,
                                         const char *, double *, std::uint32_t,
                                         std::uint32_t) override
        {
            return ++calls, 0;
        }
        device::Result ADC_ReadData(std::uint32_t, std::uint8_t *, std::uint32_t *, double *,
                                    double) override
        {
            return ++calls, 0;
        }
        device::Result ADC_BulkContinuousEnd(std::uint32_t, std::uint32_t *) override
        {
            return ++calls, 0;
        }
        device::Result DIO_ConfigureMasked(std::uint32_t, const std::uint8_t *, const void *,
                                           const std::uint32_t *, std::uint32_t, std::uint32_t,
                                           std::uint32_t) override
        {
            return ++calls, 0;
        }
        device::Result DIO_WriteAll(std::uint32_t, const std::uint32_t *) override
        {
            return ++calls, 0;
        }
        device::Result DIO_ReadAll(std::uint32_t, std::uint32_t *) override { return ++calls, 0; }
        device::Result DACDirect(std::uint32_t, std::uint32_t, std::uint16_t) override
        {
            return ++calls, 0;
        }
    } empty;
    const BoardTestResult r =
        runBoardTest(planOf(defaultPlanJson()), {}, empty, counter, progress, {});
    EXPECT_EQ(r.verdict, Verdict::NoDevice);
    EXPECT_EQ(empty.calls, 1) << "GetDevices alone";
    EXPECT_TRUE(r.steps.empty());
}

TEST_F(Engine, AStartTheBoardRefusesIsAFixtureErrorAndTheRestStillRuns)
{
    // The control run: the same rate on channel 0 alone passes, so in the second plan the channels
    // make the difference. It also shows that a noise step without limits passes once it has run.
    const Plan plan = planOf(R"({"planVersion": 1, "steps": [
        {"kind": "noise", "channels": [0], "rateHz": 400000, "scans": 1000},
        {"kind": "digital", "limits": {"failingPins": {"high": 0}}}]})");
    const BoardTestResult r = run(plan);
    ASSERT_EQ(r.steps.size(), 2u);
    EXPECT_EQ(r.steps[0].outcome, Outcome::Passed) << r.steps[0].fixtureError.toStdString();
    // Channels 0 and 15 cost the whole span of 16, not two: 6.4 million samples a second.
    const Plan tooFast = planOf(R"({"planVersion": 1, "steps": [
        {"kind": "noise", "channels": [0, 15], "rateHz": 400000, "scans": 1000},
        {"kind": "digital", "limits": {"failingPins": {"high": 0}}}]})");
    const BoardTestResult f = run(tooFast); // 16 x 400 kHz is past the converter's limit
    ASSERT_EQ(f.steps.size(), 2u);
    EXPECT_EQ(f.steps[0].outcome, Outcome::Error);
    EXPECT_TRUE(f.steps[0].fixtureError.contains("87")) << f.steps[0].fixtureError.toStdString();
    // The first step's error does not stop the second from running and passing, yet it still
    // decides the verdict.
    EXPECT_EQ(f.steps[1].outcome, Outcome::Passed);
    EXPECT_EQ(f.verdict, Verdict::FixtureError);
}

TEST_F(Engine, ALimitTheBoardMissesFailsTheStepAndTheVerdict)
{
    // The model's offset without imperfections lies below 1 mV, so this lower limit fails the step
    // with nothing wrong on the board.
    const Plan plan = planOf(R"({"planVersion": 1, "steps": [
        {"kind": "noise", "channels": [0], "rateHz": 1000, "scans": 1000,
         "limits": {"offsetMv": {"low": 1, "high": 2}}}]})");
    const BoardTestResult r = run(plan);
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_EQ(r.steps[0].outcome, Outcome::Failed);
    EXPECT_EQ(r.verdict, Verdict::Failed);
    ASSERT_FALSE(r.steps[0].measurements.empty());
    EXPECT_EQ(r.steps[0].measurements[0].name, "offsetMv");
    EXPECT_EQ(r.steps[0].measurements[0].outcome, Outcome::Failed);
}

} // namespace
} // namespace board_test
