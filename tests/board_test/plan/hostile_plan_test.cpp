// Plans from outside: deep nesting, numbers beyond any range, huge lists and wrong types are
// faults named with their place, never a crash, a wait or an allocation beyond the plan's size.
#include "plan_parser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace board_test {
namespace {

// Feeds malformed, oversized or wrongly typed JSON to parsePlan and compares the faults that come
// back. Input is built by repeated and oneStep, and faultsOf turns the parser's variant into a
// plain list, where an empty list stands for an accepted plan. The parameterised cases look at the
// first fault alone; the later tests check how many faults a huge list gives, and that each plan
// of a folder is refused. The tests share no state.
std::vector<PlanError> faultsOf(const QByteArray &json)
{
    const ParsedPlan parsed = parsePlan(json);
    // std::get throws on the alternative that is not held, so an accepted plan has to leave here.
    // Callers must check that the list is not empty before they read front().
    if (!std::holds_alternative<std::vector<PlanError>>(parsed))
        return {};
    return std::get<std::vector<PlanError>>(parsed);
}

// The separator goes between the copies only: "0" three times with ", " gives "0, 0, 0", which
// fits inside a JSON list without a trailing comma.
QByteArray repeated(const char *text, int times, const char *separator = "")
{
    QByteArrayList parts;
    for (int i = 0; i < times; ++i)
        parts << text;
    return parts.join(separator);
}

// The text is pasted in unquoted, so it may be any JSON value, or several objects with commas
// between them, which make several steps. 29 characters come before it, so its first character is
// at column 30.
QByteArray oneStep(const QByteArray &step)
{
    return R"({"planVersion": 1, "steps": [)" + step + "]}";
}

struct Hostile {
    const char *name;
    // Bytes with a length, not a C string: the binary case starts with a NUL and needs its
    // explicit size of 8.
    QByteArray json;
    const char *place;   // of the first fault
    const char *message; // a part of its message
};

// GoogleTest prints a parameter through this operator, so a failing case shows its short name
// instead of a JSON text that can be 200000 bytes long.
std::ostream &operator<<(std::ostream &out, const Hostile &h)
{
    return out << h.name;
}

class HostilePlans : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostilePlans, AreFaultsNamedWithTheirPlace)
{
    const std::vector<PlanError> faults = faultsOf(GetParam().json);
    // Stops the test here, as front() of an empty vector is undefined.
    ASSERT_FALSE(faults.empty()) << "accepted";
    EXPECT_EQ(faults.front().place.toStdString(), GetParam().place);
    EXPECT_TRUE(faults.front().message.contains(QLatin1String(GetParam().message)))
        << faults.front().text().toStdString();
}

// Columns count from 1. Bare brackets fail at the 1025th, so 1024 levels are accepted; inside the
// plan, 28 characters and the outer object come first, so the 1024th bracket fails, at column 28 +
// 1024 = 1052. The number 1e400 covers columns 57 to 61, and its fault is placed at its last
// digit. The case names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Plans, HostilePlans,
    ::testing::Values(
        Hostile{"empty", "", "line 1, column 1", ""},
        Hostile{"binary", QByteArray("\x00\xff\x89HDF\r\n", 8), "line 1, column 1", ""},
        Hostile{"nested_a_hundred_thousand_deep", repeated("[", 100000) + repeated("]", 100000),
                "line 1, column 1025", "too deeply nested"},
        Hostile{"steps_nested_deep",
                R"({"planVersion": 1, "steps": )" + repeated("[", 5000) + repeated("]", 5000) + "}",
                "line 1, column 1052", "too deeply nested"},
        Hostile{"a_number_beyond_double", oneStep(R"({"kind": "noise", "scans": 1e400})"),
                "line 1, column 61", "number"},
        Hostile{"thirty_digits_of_points",
                oneStep(R"({"kind": "loopback", "points": 123456789012345678901234567890})"),
                "steps[0].points", "from 2 to 65536"},
        Hostile{"the_lowest_double_as_a_rate",
                oneStep(R"({"kind": "noise", "rateHz": -1.7976931348623157e308})"),
                "steps[0].rateHz", "above 0"},
        Hostile{"the_highest_double_as_scans",
                oneStep(R"({"kind": "noise", "scans": 1.7976931348623157e308})"), "steps[0].scans",
                "a whole number of scans"},
        Hostile{"a_version_of_a_huge_number", R"({"planVersion": 1e300, "steps": []})",
                "planVersion", "1 is expected"},
        Hostile{"steps_an_object", R"({"planVersion": 1, "steps": {"kind": "digital"}})", "steps",
                "a list of steps"},
        Hostile{"a_step_a_number", oneStep("42"), "steps[0]", "a step is an object"},
        Hostile{"channels_a_string", oneStep(R"({"kind": "noise", "channels": "0-15"})"),
                "steps[0].channels", "a list of input channels"},
        Hostile{"a_channel_an_object", oneStep(R"({"kind": "noise", "channels": [{}]})"),
                "steps[0].channels[0]", "an input channel from 0 to 15"},
        Hostile{"limits_a_list", oneStep(R"({"kind": "digital", "limits": [1, 2]})"),
                "steps[0].limits", "an object of limits"},
        Hostile{"a_limit_of_text",
                oneStep(R"({"kind": "digital", "limits": {"failingPins": {"high": "0"}}})"),
                "steps[0].limits.failingPins.high", "a number or null"},
        Hostile{"rest_a_number", R"({"planVersion": 1, "rest": 0, "steps": []})", "rest",
                "an object"}),
    [](const ::testing::TestParamInfo<Hostile> &info) { return std::string(info.param.name); });

// Entry 0 is the first use of channel 0 and entry 1 the first repeat. The other 199998 repeats
// must add no faults of their own.
TEST(HostilePlanLists, AChannelListedAgainIsOneFaultHoweverLongTheList)
{
    const QByteArray channels = repeated("0", 200000, ", ");
    const std::vector<PlanError> faults =
        faultsOf(oneStep(R"({"kind": "noise", "channels": [)" + channels + "]}"));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults.front().text().toStdString(),
              "steps[0].channels[1]: channel 0 is listed already");
}

// The faults are not capped: 100000 steps with one unknown key each give 100000 faults in step
// order, so the last one names index 99999.
TEST(HostilePlanLists, EveryBadStepOfAHugeListIsNamed)
{
    const std::vector<PlanError> faults =
        faultsOf(oneStep(repeated(R"({"kind": "digital", "x": 1})", 100000, ", ")));
    ASSERT_EQ(faults.size(), 100000u);
    EXPECT_EQ(faults.back().text().toStdString(), "steps[99999].x: unknown key for a digital step");
}

// Plans that once troubled the parser, kept in hostile_plans/: each is refused with its faults.
TEST(HostilePlanFiles, EachIsRefusedWithItsPlaces)
{
    const QDir folder(QStringLiteral(HOSTILE_PLANS_DIR));
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
    // A wrong or empty folder gives an empty list, and the loop below would then pass without
    // having tested a plan.
    ASSERT_FALSE(files.isEmpty()) << "no plans in " << HOSTILE_PLANS_DIR;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        // A failed ASSERT leaves the whole test, so the files after this one are not tried in that
        // run.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::vector<PlanError> faults = faultsOf(file.readAll());
        ASSERT_FALSE(faults.empty());
        for (const PlanError &e : faults)
            EXPECT_FALSE(e.place.isEmpty()) << e.text().toStdString();
    }
}

} // namespace
} // namespace board_test
