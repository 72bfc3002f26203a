// The plan's table of step kinds: one row per kind, each named once, and the parser reads each
// kind by the name its row gives.
#include "kind_rows.h"
#include "kind_table.h"
#include "measurements.h"
#include "plan_parser.h"

#include <gtest/gtest.h>

#include <set>

namespace board_test {
namespace {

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
        EXPECT_TRUE(names.insert(row.name).second) << "named twice";
        EXPECT_EQ(kindName(row.kind), row.name);
        EXPECT_EQ(&measurementsOf(row.kind), &row.measurements);
        EXPECT_FALSE(row.measurements.empty());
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
        for (const char *key : {R"("channel": 0)", R"("rateHz": 1000)", R"("frequencyHz": 10)"})
            if (row.fields.count(QString::fromLatin1(key).section('"', 1, 1)))
                step += QStringLiteral(", ") + key;
        step += QLatin1Char('}');
        const ParsedPlan parsed =
            parsePlan(R"({"planVersion": 1, "steps": [)" + step.toUtf8() + "]}");
        ASSERT_TRUE(std::holds_alternative<Plan>(parsed))
            << std::get<std::vector<PlanError>>(parsed).front().text().toStdString();
        EXPECT_EQ(std::get<Plan>(parsed).steps.at(0).kind, row.kind);
    }
}

} // namespace
} // namespace board_test
