// The engine recovers what the stand-in was told to get wrong, within the accuracy each
// measurement claims; on the model, on virtual time.
#include "board_test_run.h"
#include "imperfections_text.h"
#include "model_device.h"
#include "plan_parser.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

namespace board_test {
namespace {

using testing::ModelCounter;
using testing::ModelDevice;

// Sets known imperfections on the model board, runs a plan of one step and checks that the step
// reports them: as a number within a tolerance, as a named code or pin, or as a fixture error with
// its reason. runOn does the common work, from the imperfection text and the step's JSON to the
// result, and the tests look only at that result. Each test makes its own ModelDevice, so no
// imperfection reaches the next one. The tests keep two outcomes apart: Failed, where the board
// misses a limit, and Error, where the setup does not allow a measurement.
constexpr double kLsbMv = 20000.0 / 65536;

struct Recovery {
    const char *name;
    const char *imperfections;
    const char *step;        // a plan's one step, JSON
    const char *measurement; // what must come back...
    double expected;         // ...as this...
    double tolerance;        // ...within this
};

class Recovers : public ::testing::TestWithParam<Recovery> {};

BoardTestResult runOn(ModelDevice &device, const char *imperfections, const QByteArray &steps)
{
    const auto board = vortaq::imperfectionsOf(imperfections);
    EXPECT_TRUE(board) << imperfections;
    // Set before the run starts. If the text was not understood, the run goes on with a default
    // board and the EXPECT above has already failed the test.
    device.model.setImperfections(board.value_or(vortaq::Imperfections{}));
    ModelCounter counter(device.clock);
    Progress progress;
    const ParsedPlan parsed = parsePlan(R"({"planVersion": 1, "steps": [)" + steps + "]}");
    if (!std::holds_alternative<Plan>(parsed)) {
        ADD_FAILURE() << std::get<std::vector<PlanError>>(parsed).front().text().toStdString();
        // An empty result has no steps, so the callers' check for exactly one step stops them
        // before they index into it.
        return {};
    }
    return runBoardTest(std::get<Plan>(parsed), {}, device, counter, progress, {});
}

TEST_P(Recovers, WithinItsStatedAccuracy)
{
    const Recovery c = GetParam();
    ModelDevice device;
    const BoardTestResult r = runOn(device, c.imperfections, c.step);
    ASSERT_EQ(r.steps.size(), 1u);
    // Only Error is ruled out: these plans set no limits, and the value itself is what is tested.
    ASSERT_NE(r.steps[0].outcome, Outcome::Error) << r.steps[0].fixtureError.toStdString();
    const auto &ms = r.steps[0].measurements;
    const auto m = std::find_if(ms.begin(), ms.end(),
                                [&](const Measurement &x) { return x.name == c.measurement; });
    // Guards the dereference below: a measurement missing under that name ends the test here.
    ASSERT_NE(m, ms.end()) << c.measurement;
    EXPECT_NEAR(m->value, c.expected, c.tolerance) << c.measurement;
}

constexpr char kLoopback[] =
    R"({"kind": "loopback", "output": 0, "input": 0, "points": 65, "averageScans": 256,
        "settleSeconds": 0.001, "rateHz": 100000})";
constexpr char kNoise[] =
    R"({"kind": "noise", "channels": [0], "scans": 100000, "rateHz": 100000})";
// 1 Hz at 10 kHz fits one whole cycle into 10,000 samples, unlike the 65,536 Hz record further
// down.
constexpr char kSine[] = R"({"kind": "sine", "channel": 3, "frequencyHz": 1, "rateHz": 10000})";

// The stand-in's own noise on its sines: uniform over +-0.5 mV.
double sineBits(double injectedLsb)
{
    // A uniform spread of +-0.5 mV has an rms of 0.5 / sqrt(3) = 0.289 mV, which is 0.946 LSB.
    const double own = 0.5 / std::sqrt(3.0) / kLsbMv;
    // Independent errors add by squares: rounding, the model's own noise and the injected noise.
    // Nothing injected gives 0.989 LSB and 14.22 bits; 2 LSB gives 2.231 LSB and 13.05 bits.
    const double rms = std::sqrt(1.0 / 12 + own * own + injectedLsb * injectedLsb);
    return 16 - std::log2(rms * std::sqrt(12.0));
}

// The imperfection and the measurement may use different units. A gain of 0.0005 comes back as
// 0.05 percent, and the bow of 1.220703125 is 4 x kLsbMv, so 4 LSB are expected. For
// noise_1_5_lsb, rounding alone would lift 1.5 to 1.53 LSB, which the tolerance of 0.075 takes in.
INSTANTIATE_TEST_SUITE_P(
    Cases, Recovers,
    ::testing::Values(
        // Noise dithers the input, so the averages resolve the line below one step.
        Recovery{"gain_error_0_05_percent", "in0.gain=0.0005;in0.noise=0.5", kLoopback,
                 "gainErrorPercent", 0.05, 0.005},
        Recovery{"offset_3_lsb", "in0.offset=3", kNoise, "offsetLsb", 3.0, 0.1},
        Recovery{"offset_3_lsb_under_noise", "in0.offset=3;in0.noise=1.5", kNoise, "offsetLsb", 3.0,
                 0.1},
        Recovery{"inl_bow_4_lsb", "out0.bow2=1.220703125;in0.noise=0.5", kLoopback,
                 "inlEndpointLsb", 4.0, 0.25},
        Recovery{"noise_1_5_lsb", "in0.noise=1.5", kNoise, "noiseLsbRms", 1.5, 0.075},
        Recovery{"sine_bits_with_2_lsb_of_noise", "in3.noise=2", kSine, "effectiveBits",
                 sineBits(2), 0.1},
        Recovery{"sine_bits_of_the_good_board", "", kSine, "effectiveBits", sineBits(0), 0.1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Recovers, AMissingCodeIsFoundByTheHistogram)
{
    ModelDevice device;
    const BoardTestResult r =
        // 81,004.46 samples a period: each cycle's samples fall between the last one's.
        runOn(device, "in4.sine=1.2345;in4.missing=30000",
              R"({"kind": "histogram", "channel": 4, "frequencyHz": 1.2345, "rateHz": 100000,
            "dnlResolutionLsb": 0.5, "confidence": 0.95,
            "limits": {"missingCodes": {"high": 0}}})");
    ASSERT_EQ(r.steps.size(), 1u);
    // The limit allows no missing code, so finding the one that was set makes the step fail.
    // Failed is the right outcome here, and Passed would mean that the code was overlooked.
    ASSERT_EQ(r.steps[0].outcome, Outcome::Failed) << r.steps[0].fixtureError.toStdString();
    EXPECT_EQ(r.steps[0].diagnostics["missingCodes"].toArray(), QJsonArray{30000})
        << QJsonDocument(r.steps[0].diagnostics).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_EQ(r.verdict, Verdict::Failed);
}

TEST(Recovers, AGoodBoardsHistogramIsWithinItsBoundsAtASineOffThePlan)
{
    ModelDevice device; // the generator 0.01 % above the plan's 97 Hz
    const BoardTestResult r =
        runOn(device, "in4.sine=97.0097;in4.noise=0.7",
              R"({"kind": "histogram", "channel": 4, "frequencyHz": 97, "rateHz": 100000,
            "dnlResolutionLsb": 0.3, "confidence": 0.95,
            "limits": {"dnlLsb": {"high": 0.9}, "inlLsb": {"high": 1}, "missingCodes": {"high": 0}}})");
    ASSERT_EQ(r.steps.size(), 1u);
    ASSERT_EQ(r.steps[0].outcome, Outcome::Passed) << r.steps[0].fixtureError.toStdString();
    const QJsonObject &diagnostics = r.steps[0].diagnostics;
    // The frequency must come from the record: the plan's 97 Hz is 0.0097 Hz away, nearly a
    // hundred times the tolerance.
    EXPECT_NEAR(diagnostics["frequencyHz"].toDouble(), 97.0097, 1e-4);
    // By the record-length formula, 0.3 LSB at 95 % takes about 4.39 million samples. At 1030.8
    // samples a cycle that is some 4,260 cycles, a little above this bound.
    EXPECT_GE(diagnostics["wholeCycles"].toDouble(), 4000);
    for (const Measurement &m : r.steps[0].measurements) {
        // The missing codes are a count, and no uncertainty is asked of it; the other measurements
        // must state one.
        if (m.name == "missingCodes")
            continue;
        ASSERT_TRUE(m.uncertainty) << m.name.toStdString();
        EXPECT_LE(m.value, *m.uncertainty) << m.name.toStdString(); // the board is ideal
    }
}

// `frequencyHz` is text because it is pasted into the step's JSON, while the sine that the model
// really gives is set in `imperfections`. `says` needs to be only a part of the error message.
struct HistogramFixture {
    const char *name;
    const char *imperfections;
    const char *frequencyHz;
    const char *says;
};

class HistogramFixtureErrors : public ::testing::TestWithParam<HistogramFixture> {};

TEST_P(HistogramFixtureErrors, SayWhy)
{
    const HistogramFixture c = GetParam();
    ModelDevice device;
    const BoardTestResult r =
        runOn(device, c.imperfections,
              QByteArray(R"({"kind": "histogram", "channel": 4, "rateHz": 100000,
                  "dnlResolutionLsb": 0.5, "frequencyHz": )") +
                  c.frequencyHz + "}");
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_EQ(r.steps[0].outcome, Outcome::Error);
    EXPECT_TRUE(r.steps[0].fixtureError.contains(c.says)) << r.steps[0].fixtureError.toStdString();
    // A record that cannot be judged must not read as a failed board.
    EXPECT_EQ(r.verdict, Verdict::FixtureError);
}

// In the first case 100,000 / 100 = 1,000 samples make a cycle, so later cycles repeat the same
// phases and add no new levels. The last case sets no imperfection, and the sine on that input
// stays inside the converter's range.
INSTANTIATE_TEST_SUITE_P(
    Histogram, HistogramFixtureErrors,
    ::testing::Values(
        // The stand-in's sine keeps in step with the scan clock: 100 Hz falls on 1,000 phases.
        HistogramFixture{"locked_to_the_sample_clock", "in4.sine=100;in4.noise=0.7", "100",
                         "locked to the sample clock"},
        // 1.58 million samples hold 7.9 cycles.
        HistogramFixture{"too_few_cycles", "in4.sine=0.5", "0.5", "too few cycles"},
        HistogramFixture{"no_overdrive", "", "97", "does not reach both ends"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Recovers, AWindowedRecordOfTooFewCyclesIsAFixtureError)
{
    // That rate is a scan period of 15.3 us, so 1 Hz is 153 cycles in 10,000,000 samples in lowest
    // terms, and a shorter record ends within a cycle.
    ModelDevice device; // 65,536 Hz asked runs at 65,359.48 Hz: 1 Hz never fits whole
    const BoardTestResult r =
        runOn(device, "", R"({"kind": "sine", "channel": 3, "frequencyHz": 1, "rateHz": 65536})");
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_EQ(r.steps[0].outcome, Outcome::Error);
    EXPECT_TRUE(r.steps[0].fixtureError.contains("too few cycles"))
        << r.steps[0].fixtureError.toStdString();
}

TEST(Recovers, AStuckPinAndAShortedPairAreNamed)
{
    ModelDevice device;
    const BoardTestResult r =
        runOn(device, "portA.stuck3=1;portA.short=5-6",
              R"({"kind": "digital", "limits": {"failingPins": {"high": 0}}})");
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_EQ(r.steps[0].outcome, Outcome::Failed);
    QStringList named;
    for (const QJsonValue v : r.steps[0].diagnostics["failingPins"].toArray())
        named << QStringLiteral("%1: %2").arg(v["pin"].toInt()).arg(v["diagnosis"].toString());
    // Both pins of the short are named, each with its partner. Comparing the whole list also shows
    // that no other pin is blamed.
    EXPECT_EQ(named, (QStringList{"3: stuck high", "5: shorted to pin 6", "6: shorted to pin 5"}));
}

TEST(Recovers, ABrokenLoopbackIsAFixtureErrorNotAFailure)
{
    ModelDevice device;
    const BoardTestResult r = runOn(device, "loop0=broken", kLoopback);
    ASSERT_EQ(r.steps.size(), 1u);
    // A missing signal says nothing about gain or linearity, so the step must end in Error and not
    // offer figures to be judged.
    EXPECT_EQ(r.steps[0].outcome, Outcome::Error);
    EXPECT_TRUE(r.steps[0].fixtureError.contains("no loopback signal"))
        << r.steps[0].fixtureError.toStdString();
    EXPECT_EQ(r.verdict, Verdict::FixtureError);
}

} // namespace
} // namespace board_test
