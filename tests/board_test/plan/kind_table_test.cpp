// The plan's table of step kinds: one row per kind, each named once; the parser reads each kind
// by the name its row gives and says of a kind's faults what it said before the table.
#include "kind_rows.h"
#include "kind_table.h"
#include "measurements.h"
#include "plan_parser.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>

namespace board_test {
namespace {

// Checks the table of step kinds from two sides. The first tests walk the rows of kindTable and
// compare them with kindName, measurementsOf and the plans that the parser makes from each row's
// name. The others fix what the parser does for single kinds: the full text of their faults and
// the channels a step gets when it names none. A new row is picked up by the loops without a
// change here, but the fault that lists the known kinds has to be extended by hand.
TEST(KindTable, HoldsOneRowPerKindInTheEnumsOrder)
{
    expectOneRowPerKindInOrder(kindTable());
}

TEST(KindTable, NamesAreDistinctAndEachKindsMeasurementsToo)
{
    std::set<QString> names;
    for (const KindRow &row : kindTable()) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_FALSE(row.name.isEmpty());
        // The set lives across all rows, and insert gives false in second for a name that an
        // earlier row has used.
        EXPECT_TRUE(names.insert(row.name).second) << "named twice";
        EXPECT_EQ(kindName(row.kind), row.name);
        // Addresses are compared, not contents: measurementsOf must return the row's own list, and
        // an equal copy would fail.
        EXPECT_EQ(&measurementsOf(row.kind), &row.measurements);
        EXPECT_FALSE(row.measurements.empty());
        // Begun anew for each row, so two kinds may share a measurement name but one kind may not
        // repeat it.
        std::set<QString> measured;
        for (const MeasurementKind &m : row.measurements)
            EXPECT_TRUE(measured.insert(m.name).second) << m.name.toStdString() << " twice";
    }
}

TEST(KindTable, TheParserReadsEachKindByItsRowsName)
{
    for (const KindRow &row : kindTable()) {
        SCOPED_TRACE(row.name.toStdString());
        // What sine and histogram steps cannot do without, where the kind takes it.
        QString step = QStringLiteral(R"({"kind": "%1")").arg(row.name);
        // section takes the text between the first two quotes, so "rateHz": 1000 gives rateHz. A
        // key is added only if the row's fields hold it, since the parser refuses unknown keys.
        // The values fit together: 10 Hz is below half of 1000 Hz.
        for (const char *key : {R"("channel": 0)", R"("rateHz": 1000)", R"("frequencyHz": 10)"})
            if (row.fields.count(QString::fromLatin1(key).section('"', 1, 1)))
                step += QStringLiteral(", ") + key;
        step += QLatin1Char('}');
        const ParsedPlan parsed =
            parsePlan(R"({"planVersion": 1, "steps": [)" + step.toUtf8() + "]}");
        // The streamed text is evaluated only when the assertion fails, so std::get does not throw
        // for a good plan.
        ASSERT_TRUE(std::holds_alternative<Plan>(parsed))
            << std::get<std::vector<PlanError>>(parsed).front().text().toStdString();
        EXPECT_EQ(std::get<Plan>(parsed).steps.at(0).kind, row.kind);
    }
}

// The faults a kind's row gives, word for word: the parser must say what it said before the table.
struct KindFaults {
    const char *name;
    // One whole step object, braces included; it is pasted into the list of steps.
    const char *step;
    QStringList texts; // every fault, in order
};

class KindFaultTexts : public ::testing::TestWithParam<KindFaults> {};

// Place and message of all faults are compared, and their order too, so rewording a message or
// reordering the checks fails here.
TEST_P(KindFaultTexts, AreTheParsersWordForWord)
{
    const QByteArray json = QByteArray(R"({"planVersion": 1, "steps": [)") + GetParam().step + "]}";
    const ParsedPlan parsed = parsePlan(json);
    ASSERT_TRUE(std::holds_alternative<std::vector<PlanError>>(parsed));
    QStringList texts;
    for (const PlanError &e : std::get<std::vector<PlanError>>(parsed))
        texts << e.text();
    EXPECT_EQ(texts, GetParam().texts);
}

// A missing key has no place of its own, so its fault is placed at the step: the bare histogram
// gives two at steps[0], frequencyHz before channel. A sine step with frequencyHz given is left
// with the channel fault alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, KindFaultTexts,
    ::testing::Values(
        KindFaults{"unknown_kind",
                   R"({"kind": "fft"})",
                   {"steps[0].kind: one of integrity, noise, loopback, sine, histogram, digital is "
                    "expected"}},
        KindFaults{"histogram_without_generator",
                   R"({"kind": "histogram"})",
                   {"steps[0]: a histogram step needs frequencyHz, the generator's",
                    "steps[0]: a histogram step needs its channel"}},
        KindFaults{"sine_without_channel",
                   R"({"kind": "sine", "frequencyHz": 10})",
                   {"steps[0]: a sine step needs its channel"}},
        KindFaults{"ramp_not_scanned",
                   R"({"kind": "integrity", "channels": [0, 1], "rampChannel": 2})",
                   {"steps[0].rampChannel: channel 2 is not scanned; the step scans 0 to 1"}},
        KindFaults{"loopback_input",
                   R"({"kind": "loopback", "input": 16})",
                   {"steps[0].input: an input channel from 0 to 15 is expected"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Integrity and noise fall back to channel 0, while loopback and digital keep an empty list.
TEST(KindTable, StepsWithoutChannelsMeasureTheirKindsDefault)
{
    const ParsedPlan parsed = parsePlan(
        R"({"planVersion": 1, "steps": [{"kind": "integrity"}, {"kind": "noise"},
            {"kind": "loopback"}, {"kind": "digital"}]})");
    ASSERT_TRUE(std::holds_alternative<Plan>(parsed));
    const auto &steps = std::get<Plan>(parsed).steps;
    // Must hold before the indexing below, which does no range check.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].channels, std::vector<int>{0});
    EXPECT_EQ(steps[1].channels, std::vector<int>{0});
    EXPECT_TRUE(steps[2].channels.empty());
    EXPECT_TRUE(steps[3].channels.empty());
}

} // namespace
} // namespace board_test
