// The JSON record read back as a reader would, the one-line form, and the exit codes.
#include "record_fixture.h"
#include "record_json.h"
#include "verdict_exit.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace board_test {
namespace {

// Checks three outputs of a board test: the JSON record, the one-line text of a measurement and
// the exit code of a verdict. The field tests go through parsedRecord(), which prints the record
// and parses it again, and at() then picks one value by its path, so each row of kFields is a test
// of its own. The tests of limits and uncertainty change a copy of the sample result and look at
// recordJson's object directly. kPlan goes in as the plan document and must come back unchanged
// under plan/document.
const QJsonObject kPlan{{"planVersion", 1}, {"name", "short plan"}, {"steps", QJsonArray{}}};

// The record as a reader gets it: written out and parsed again.
QJsonObject parsedRecord()
{
    const QByteArray text = QJsonDocument(recordJson(sampleResult(), kPlan)).toJson();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

// The value at a path like "steps/1/measurements/0/value"; undefined when a part is missing.
QJsonValue at(const QJsonObject &root, const QString &path)
{
    QJsonValue v = root;
    // Goes one level down per part: a number indexes an array, anything else is a key of an
    // object. A null in the record comes back as Null and a path that leads nowhere as Undefined,
    // so the two can be told apart.
    for (const QString &part : path.split('/')) {
        bool isIndex = false;
        const int index = part.toInt(&isIndex);
        if (isIndex && v.isArray() && index < v.toArray().size())
            v = v.toArray().at(index);
        else if (!isIndex && v.isObject() && v.toObject().contains(part))
            v = v.toObject().value(part);
        else
            return QJsonValue::Undefined;
    }
    return v;
}

struct Field {
    const char *path;
    QJsonValue expected;
    // GoogleTest finds this by argument lookup and names a failing row by its path instead of
    // dumping the bytes of the struct.
    friend void PrintTo(const Field &f, std::ostream *os) { *os << f.path; }
};

class RecordFields : public ::testing::TestWithParam<Field> {};

TEST_P(RecordFields, ReadBackWithTheirValues)
{
    const QJsonValue v = at(parsedRecord(), GetParam().path);
    // Checked first so that a key that is absent is reported as missing and not as a wrong value;
    // the rows that expect null need the key to be there.
    ASSERT_FALSE(v.isUndefined()) << "missing";
    // A QJsonDocument holds an array or an object at its top, so a single value is wrapped in an
    // array to be printed.
    EXPECT_EQ(v, GetParam().expected) << QJsonDocument(QJsonArray{v}).toJson().toStdString();
}

// Copies kPlan, which must stay defined above: objects of one file are initialised in the order
// they are written. Null stands for no fixture error, for an open end of a limit and for a value
// that could not be measured.
const Field kFields[] = {
    {"type", "boardTestResult"},
    {"recordVersion", 1},
    {"programVersion", "0.1.0"},
    {"libraryFile", "/opt/lib/libdevice.so"},
    {"serial", "SN-0042"},
    {"plan/name", "short plan"},
    {"plan/sha256", "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"},
    {"plan/document", kPlan},
    {"startTime", "2024-05-01T10:00:00.000Z"},
    {"endTime", "2024-05-01T10:00:02.000Z"},
    {"verdict/result", "fixture error"},
    {"verdict/exitCode", 8},
    {"verdict/reason", "a step could not measure"},
    {"steps/0/name", "loopback 0"},
    {"steps/0/kind", "loopback"},
    {"steps/0/outcome", "passed"},
    {"steps/0/fixtureError", QJsonValue::Null},
    {"steps/0/seconds", 1.25},
    {"steps/0/diagnostics", QJsonObject{{"points", 3}, {"chain", "output 0 -> input 0"}}},
    {"steps/0/measurements/0/name", "gainErrorPercent"},
    {"steps/0/measurements/0/label", kMarkupLabel},
    {"steps/0/measurements/0/value", 0.0512},
    {"steps/0/measurements/0/units", "%"},
    {"steps/0/measurements/0/low", -0.1},
    {"steps/0/measurements/0/high", 0.1},
    {"steps/0/measurements/0/outcome", "passed"},
    {"steps/0/measurements/1/value", -1.5},
    {"steps/0/measurements/1/low", QJsonValue::Null},
    {"steps/0/measurements/1/high", 2},
    {"steps/1/kind", "noise"},
    {"steps/1/outcome", "error"},
    {"steps/1/fixtureError", kFixtureError},
    {"steps/1/diagnostics", QJsonObject{}},
    {"steps/1/measurements/0/value", QJsonValue::Null},
    {"steps/1/measurements/0/outcome", "failed"},
    {"steps/2/kind", "histogram"},
    {"steps/2/outcome", "not run"},
    {"steps/2/measurements", QJsonArray{}},
};

INSTANTIATE_TEST_SUITE_P(Record, RecordFields, ::testing::ValuesIn(kFields));

TEST(Record, HasOneEntryPerStepAndMeasurementAndNoOthers)
{
    const QJsonObject record = parsedRecord();
    // QJsonObject gives its keys sorted, so these lists are alphabetical and a new field has to be
    // added at its sorted place.
    EXPECT_EQ(record.keys(),
              (QStringList{"endTime", "libraryFile", "plan", "programVersion", "recordVersion",
                           "serial", "startTime", "steps", "type", "verdict"}));
    EXPECT_EQ(at(record, "steps").toArray().size(), 3);
    EXPECT_EQ(at(record, "steps/0/measurements").toArray().size(), 2);
    // No uncertainty among the keys, because the sample measurement states none.
    EXPECT_EQ(at(record, "steps/0/measurements/0").toObject().keys(),
              (QStringList{"high", "label", "low", "name", "outcome", "units", "value"}));
    EXPECT_EQ(at(record, "steps/0").toObject().keys(),
              (QStringList{"diagnostics", "fixtureError", "kind", "measurements", "name", "outcome",
                           "seconds"}));
}

TEST(Record, WritesNoLimitAsNullEnds)
{
    BoardTestResult r = sampleResult();
    r.steps[0].measurements[0].limit.reset();
    r.steps[0].measurements[0].value = std::numeric_limits<double>::infinity();
    // Read from the object without printing it. Qt's writer turns infinity into null as well, so a
    // trip through text would not show that recordJson does it itself.
    const QJsonObject m = recordJson(r, {}).value("steps")[0]["measurements"][0].toObject();
    // A key that is not there gives Undefined, for which isNull() is false, so this also requires
    // the key to be written.
    EXPECT_TRUE(m.value("low").isNull());
    EXPECT_TRUE(m.value("high").isNull());
    EXPECT_TRUE(m.value("value").isNull()) << "JSON has no infinity";
}

TEST(Record, WritesAStatedUncertaintyBesideItsValue)
{
    BoardTestResult r = sampleResult();
    r.steps[0].measurements[0].uncertainty = 0.002;
    const QJsonArray ms = recordJson(r, {}).value("steps")[0]["measurements"].toArray();
    EXPECT_EQ(ms[0]["uncertainty"], QJsonValue(0.002));
    EXPECT_EQ(ms[0]["value"], QJsonValue(0.0512));
    // Unlike an open limit, which is written as null, an uncertainty that is not stated leaves its
    // key out.
    EXPECT_FALSE(ms[1].toObject().contains("uncertainty")) << "none stated, none written";
}

struct Line {
    Measurement m;
    const char *expected;
    friend void PrintTo(const Line &l, std::ostream *os) { *os << l.m.name.toStdString(); }
};

class MeasurementLines : public ::testing::TestWithParam<Line> {};

TEST_P(MeasurementLines, ReadAsInTheTables)
{
    EXPECT_EQ(measurementLine(GetParam().m).toStdString(), GetParam().expected);
}

// Used for its printed form only: NaN is not equal even to itself, so the value could not be
// compared.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Measurements are filled in by position, the last member being the uncertainty, as 0.5 in the
// final row. Two blanks separate the parts, and an empty part goes together with its blanks, as in
// the effectiveBits row. A square bracket marks a limit that is given and a round one an open end,
// so a high of 3 alone reads (-inf, 3].
INSTANTIATE_TEST_SUITE_P(
    Record, MeasurementLines,
    ::testing::Values(Line{{"gainErrorPercent", "output 0 -> input 0", "%", 0.0512,
                            Limit{-0.1, 0.1, "%"}, Outcome::Passed},
                           "gainErrorPercent  output 0 -> input 0  0.0512 %  [-0.1, 0.1]  passed"},
                      Line{{"missingCodes", "input 2", "", 0, std::nullopt, Outcome::Passed},
                           "missingCodes  input 2  0  no limit  passed"},
                      Line{{"rmsLsb", "input 3", "LSB", kNaN, Limit{std::nullopt, 3.0, "LSB"},
                            Outcome::Failed},
                           "rmsLsb  input 3  nan LSB  (-inf, 3]  failed"},
                      Line{{"effectiveBits", "", "bits", 14.25, Limit{13.0, std::nullopt, "bits"},
                            Outcome::Passed},
                           "effectiveBits  14.25 bits  [13, inf)  passed"},
                      Line{{"inlLsb", "input 4", "LSB", 0.4162, Limit{std::nullopt, 1.0, "LSB"},
                            Outcome::Passed, 0.5},
                           "inlLsb  input 4  0.4162 \u00b1 0.5 LSB  (-inf, 1]  passed"}));

TEST(ExitCodes, FollowTheVerdict)
{
    // Passed alone gives 0. The 8 for a fixture error also stands in kFields as verdict/exitCode,
    // so a change of that code touches both tables.
    const std::pair<Verdict, int> table[] = {{Verdict::Passed, 0},
                                             {Verdict::Failed, 7},
                                             {Verdict::FixtureError, 8},
                                             {Verdict::NoDevice, 2},
                                             {Verdict::Interrupted, 130}};
    for (const auto &[verdict, code] : table)
        EXPECT_EQ(exitCodeOf(verdict), code) << verdictName(verdict).toStdString();
}

} // namespace
} // namespace board_test
