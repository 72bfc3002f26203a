// Plans: the default one holds, and every fault of a bad one is named with its place.
#include "default_plan.h"
#include "measurements.h"
#include "plan_file.h"
#include "plan_parser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace board_test {
namespace {

// Checks plans on their way from file to parsed steps. Most tests hand JSON to parsePlan and look
// at the variant it returns: a Plan whose steps and defaults are compared, or a list of faults
// with place and message. planWith wraps step text into a plan, and the BadPlans cases pair one
// broken plan each with the fault expected first. The last test covers readPlanFile, which comes
// before parsing and returns either the bytes or a text saying why not.
TEST(DefaultPlan, ParsesAndHasEveryKindWithTheHistogramOff)
{
    const ParsedPlan parsed = parsePlan(defaultPlanJson());
    ASSERT_TRUE(std::holds_alternative<Plan>(parsed))
        << std::get<std::vector<PlanError>>(parsed).front().text().toStdString();
    const Plan &plan = std::get<Plan>(parsed);
    // operator[] starts a missing kind at 0, so the map ends up with one entry for each kind that
    // occurs.
    std::map<StepKind, int> kinds;
    for (const StepPlan &s : plan.steps) {
        ++kinds[s.kind];
        // Holds both ways: a histogram step must be off and a step of another kind must be on.
        EXPECT_EQ(s.enabled, s.kind != StepKind::Histogram) << s.name.toStdString();
        EXPECT_FALSE(s.limits.empty()) << s.name.toStdString();
    }
    // Has to come before kinds[StepKind::Loopback], which would itself add an entry for a missing
    // kind and raise the size.
    EXPECT_EQ(kinds.size(), 6u);
    EXPECT_EQ(kinds[StepKind::Loopback], 2) << "both outputs";
    // Relies on the integrity step being the first of the default plan; with another step in
    // front, the checks below would test that one.
    const StepPlan &integrity = plan.steps.front();
    EXPECT_EQ(integrity.channels.size(), 16u);
    EXPECT_EQ(integrity.rampChannel, 2);
    // at() throws if the plan sets no limit on scansLost, which fails the test as well.
    EXPECT_EQ(integrity.limits.at("scansLost").high, 0);
    EXPECT_EQ(plan.rest.dac0, 0);
    EXPECT_FALSE(plan.rest.portAOutput);
}

// A one-step plan around `step` (a JSON object's members).
QByteArray planWith(const char *step, const char *top = "")
{
    // `step` goes in as it is, so it brings its own braces, and two objects with a comma between
    // them make two steps. `top` stands before "steps" and must end with its own comma, as in
    // "colour": 1, or the JSON is broken.
    return QByteArray(R"({"planVersion": 1, )") + top + R"("steps": [)" + step + "]}";
}

// The place must match in full but the message only in part, so a case holds just the words that
// tell its fault from others.
struct BadPlan {
    const char *name;
    QByteArray json;
    const char *place;   // of the first fault
    const char *message; // a part of its message
};

// The cases run as Cases/BadPlans. That prefix keeps them apart from the plain TEST of the suite
// BadPlans below, which does not use this fixture; GoogleTest refuses two fixtures in one suite.
class BadPlans : public ::testing::TestWithParam<BadPlan> {};

TEST_P(BadPlans, AreNamedWithTheirPlace)
{
    const ParsedPlan parsed = parsePlan(GetParam().json);
    ASSERT_TRUE(std::holds_alternative<std::vector<PlanError>>(parsed));
    const auto &errors = std::get<std::vector<PlanError>>(parsed);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().place.toStdString(), GetParam().place);
    EXPECT_TRUE(errors.front().message.contains(QLatin1String(GetParam().message)))
        << errors.front().text().toStdString();
}

// JSON that does not parse is placed by line and column: in the second line of not_json the stray
// brace is character 13. Other faults are placed by their path in the plan. The sine case asks for
// 6000 Hz at a rate of 10000, where the frequency must stay below 5000. In key_of_another_kind the
// key itself is known, but not for a noise step.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPlans,
    ::testing::Values(
        BadPlan{"not_json", "{\"planVersion\": 1,\n  \"steps\": [}", "line 2, column 13", ""},
        BadPlan{"missing_comma", "{\"planVersion\": 1\n \"steps\": []}", "line 2, column 2", ""},
        BadPlan{"not_an_object", "[1, 2]", "(top)", "a plan is an object"},
        BadPlan{"wrong_version", R"({"planVersion": 2, "steps": []})", "planVersion",
                "1 is expected"},
        BadPlan{"no_steps", R"({"planVersion": 1})", "steps", "needs its steps"},
        BadPlan{"unknown_top_key", planWith(R"({"kind": "digital"})", R"("colour": 1, )"), "colour",
                "unknown key"},
        BadPlan{"unknown_kind", planWith(R"({"kind": "fft"})"), "steps[0].kind",
                "one of integrity"},
        BadPlan{"unknown_step_key", planWith(R"({"kind": "noise", "gain": 2})"), "steps[0].gain",
                "unknown key for a noise step"},
        BadPlan{"key_of_another_kind", planWith(R"({"kind": "noise", "frequencyHz": 2})"),
                "steps[0].frequencyHz", "unknown key for a noise step"},
        BadPlan{"wrong_type", planWith(R"({"kind": "integrity", "seconds": "5"})"),
                "steps[0].seconds", "a number is expected"},
        BadPlan{"channel_out_of_range", planWith(R"({"kind": "noise", "channels": [0, 16]})"),
                "steps[0].channels[1]", "0 to 15"},
        BadPlan{"channel_not_whole", planWith(R"({"kind": "noise", "channels": [1.5]})"),
                "steps[0].channels[0]", "0 to 15"},
        BadPlan{"output_out_of_range", planWith(R"({"kind": "loopback", "output": 2})"),
                "steps[0].output", "0 or 1"},
        BadPlan{"ramp_not_scanned",
                planWith(R"({"kind": "integrity", "channels": [0, 1], "rampChannel": 2})"),
                "steps[0].rampChannel", "not scanned"},
        BadPlan{"sine_above_nyquist",
                planWith(R"({"kind": "sine", "channel": 3, "frequencyHz": 6000, "rateHz": 10000})"),
                "steps[0].frequencyHz", "not below half the rate"},
        BadPlan{"sine_without_frequency", planWith(R"({"kind": "sine", "channel": 3})"), "steps[0]",
                "needs frequencyHz"},
        BadPlan{"limits_contradict",
                planWith(R"({"kind": "noise", "limits": {"offsetLsb": {"low": 3, "high": -3}}})"),
                "steps[0].limits.offsetLsb", "low 3 is above high -3"},
        BadPlan{"limit_of_nothing_measured",
                planWith(R"({"kind": "noise", "limits": {"gainErrorPercent": {"high": 1}}})"),
                "steps[0].limits.gainErrorPercent", "measures no such thing"},
        BadPlan{"limit_in_other_units",
                planWith(R"({"kind": "noise", "limits": {"offsetMv": {"high": 1, "units": "V"}}})"),
                "steps[0].limits.offsetMv.units", "measured in mV, not V"},
        BadPlan{"limit_without_ends",
                planWith(R"({"kind": "noise", "limits": {"offsetMv": {"units": "mV"}}})"),
                "steps[0].limits.offsetMv", "needs a low, a high or both"},
        BadPlan{"limit_end_not_a_number",
                planWith(R"({"kind": "noise", "limits": {"offsetMv": {"low": "x", "high": 1}}})"),
                "steps[0].limits.offsetMv.low", "a number or null"},
        BadPlan{"rest_dac_out_of_range",
                planWith(R"({"kind": "digital"})", R"("rest": {"dac0": 70000}, )"), "rest.dac0",
                "0 to 65535"},
        BadPlan{"rest_port_mode",
                planWith(R"({"kind": "digital"})", R"("rest": {"portA": "on"}, )"), "rest.portA",
                "input or output"}),
    [](const auto &info) { return std::string(info.param.name); });

// Three faults in the first step must not hide the one in the second. Within a step the expected
// order is that of the sorted keys, not of the text: limits come before scans although the JSON
// gives scans first.
TEST(BadPlans, EveryFaultIsReportedNotOnlyTheFirst)
{
    const ParsedPlan parsed = parsePlan(planWith(
        R"({"kind": "noise", "channels": [20], "scans": -1, "limits": {"offsetLsb": {"low": 2, "high": 1}}},
           {"kind": "loopback", "output": 5})"));
    ASSERT_TRUE(std::holds_alternative<std::vector<PlanError>>(parsed));
    QStringList places;
    for (const PlanError &e : std::get<std::vector<PlanError>>(parsed))
        places << e.place;
    EXPECT_EQ(places, (QStringList{"steps[0].channels[0]", "steps[0].limits.offsetLsb",
                                   "steps[0].scans", "steps[1].output"}));
}

// The step gives only its kind and one upper limit. Its name falls back to the kind's name, points
// to 33 and the limit's units to those of the measurement, while the lower end stays unset and is
// not filled in.
TEST(Plans, OmittedValuesTakeTheKindsDefaultsAndLimitsTheMeasurementsUnits)
{
    const ParsedPlan parsed = parsePlan(
        planWith(R"({"kind": "loopback", "limits": {"gainErrorPercent": {"high": 0.1}}})"));
    ASSERT_TRUE(std::holds_alternative<Plan>(parsed));
    // Refers into `parsed`, which therefore has to stay alive as long as `s` is used.
    const StepPlan &s = std::get<Plan>(parsed).steps.at(0);
    EXPECT_EQ(s.name, "loopback");
    EXPECT_EQ(s.points, 33);
    EXPECT_EQ(s.limits.at("gainErrorPercent").units, "%");
    EXPECT_FALSE(s.limits.at("gainErrorPercent").low);
}

} // namespace
} // namespace board_test

namespace {

// Reading does not judge the content: {"planVersion": 1} has no steps and parsePlan would refuse
// it, yet it comes back unchanged, byte for byte.
TEST(PlanFile, ReadsAPlanAndRefusesWhatCannotBeOneWithoutReadingItAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.json");
    QFile plan(path);
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly) && plan.write("{\"planVersion\": 1}") > 0);
    // Flushes the buffered bytes to disk; without it, the read below could find an empty file.
    plan.close();
    const auto text = board_test::readPlanFile(path);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(text));
    EXPECT_EQ(std::get<QByteArray>(text), "{\"planVersion\": 1}");

    const auto missing = board_test::readPlanFile(dir.filePath("none.json"));
    ASSERT_TRUE(std::holds_alternative<QString>(missing));
    // Only the start is compared: the path and a colon, so that the user sees which file is meant,
    // whatever reason follows.
    EXPECT_TRUE(std::get<QString>(missing).startsWith(dir.filePath("none.json") + ": "));

    // Endless: stopped one byte past the largest plan.
    const auto endless = board_test::readPlanFile("/dev/zero");
    // /dev/zero has no end, so a reader that waited for one would never return. The test needs a
    // system with that device; elsewhere the file would not open and the message would differ.
    ASSERT_TRUE(std::holds_alternative<QString>(endless));
    EXPECT_EQ(std::get<QString>(endless).toStdString(),
              "/dev/zero: larger than 16 MiB: not a plan");
}

} // namespace
