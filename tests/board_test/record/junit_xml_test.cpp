// The JUnit XML read back with a strict parser: counts, outcomes and escaped text.
#include "junit_xml.h"
#include "record_fixture.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <map>
#include <vector>

namespace board_test {
namespace {

using Attributes = std::map<QString, QString>;

// Keeps names, attributes and children but no text content, so character data in the XML is not
// compared.
struct Element {
    QString name;
    Attributes attributes;
    std::vector<Element> children;
};

// The reader must stand on a start tag. On return it stands on the matching end tag, which lets
// the caller's loop go on to the next sibling.
Element readElement(QXmlStreamReader &xml)
{
    Element e{xml.name().toString(), {}, {}};
    // Attributes belong to the current token, so they are copied before the reader moves on to the
    // children.
    for (const QXmlStreamAttribute &a : xml.attributes())
        e.attributes[a.name().toString()] = a.value().toString();
    while (xml.readNextStartElement())
        e.children.push_back(readElement(xml));
    return e;
}

Element parsed(const QByteArray &text)
{
    QXmlStreamReader xml(text);
    Element root;
    if (xml.readNextStartElement())
        root = readElement(xml);
    // Reads on to the end, so that malformed text after the root element is reported too.
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << text.toStdString();
    return root;
}

// Looks at direct children only and returns copies, in document order.
std::vector<Element> childrenNamed(const Element &e, const char *name)
{
    std::vector<Element> out;
    for (const Element &c : e.children)
        if (c.name == QLatin1String(name))
            out.push_back(c);
    return out;
}

Attributes counts(int tests, int failures, int errors, int skipped)
{
    return {{"tests", QString::number(tests)},
            {"failures", QString::number(failures)},
            {"errors", QString::number(errors)},
            {"skipped", QString::number(skipped)}};
}

// The attributes of `e` named in `wanted`.
Attributes pick(const Element &e, const Attributes &wanted)
{
    // Only the names in `wanted` are used, which is why callers can pass zeros. An attribute that
    // is absent is left out, so the comparison fails with both maps printed instead of throwing.
    Attributes out;
    for (const auto &[name, value] : wanted)
        if (e.attributes.count(name))
            out[name] = e.attributes.at(name);
    return out;
}

TEST(JunitXml, CountsEveryCaseOnTheSuitesAndEachSuite)
{
    const Element root = parsed(junitXml(sampleResult()));
    ASSERT_EQ(root.name, "testsuites");
    EXPECT_EQ(root.attributes.at("name"), "board test");
    // The totals are the sums over the suites below: 2 + 2 + 1 cases, with one failure, one error
    // and one skipped, which leaves two passes.
    EXPECT_EQ(pick(root, counts(0, 0, 0, 0)), counts(5, 1, 1, 1));
    const std::vector<Element> suites = childrenNamed(root, "testsuite");
    // Guards the loop, which indexes `expected` by the suite's position.
    ASSERT_EQ(suites.size(), 3u);
    const std::pair<const char *, Attributes> expected[] = {{"loopback 0", counts(2, 0, 0, 0)},
                                                            {"noise", counts(2, 1, 1, 0)},
                                                            {"histogram", counts(1, 0, 0, 1)}};
    for (std::size_t i = 0; i < suites.size(); ++i) {
        EXPECT_EQ(suites[i].attributes.at("name"), expected[i].first);
        EXPECT_EQ(pick(suites[i], counts(0, 0, 0, 0)), expected[i].second) << expected[i].first;
        // The stated count must match the number of testcase elements actually written.
        EXPECT_EQ(int(childrenNamed(suites[i], "testcase").size()),
                  expected[i].second.at("tests").toInt());
    }
    // Seconds with three decimals, trailing zero included.
    EXPECT_EQ(suites[0].attributes.at("time"), "1.250");
}

// One expected testcase, found by the position of its suite and its position within that suite. An
// empty type means that the attribute is not checked.
struct Case {
    std::size_t suite;
    std::size_t index;
    const char *classname;
    QString name;
    const char *outcome; // the child element, "" for a pass
    QString message;
    const char *type;
    friend void PrintTo(const Case &c, std::ostream *os)
    {
        *os << "suite" << c.suite << "_case" << c.index;
    }
};

class JunitCases : public ::testing::TestWithParam<Case> {};

TEST_P(JunitCases, NameTheMeasurementAndItsOutcome)
{
    const Case &c = GetParam();
    const Element root = parsed(junitXml(sampleResult()));
    const std::vector<Element> suites = childrenNamed(root, "testsuite");
    // Both positions are checked before they are used as an index.
    ASSERT_LT(c.suite, suites.size());
    const std::vector<Element> cases = childrenNamed(suites[c.suite], "testcase");
    ASSERT_LT(c.index, cases.size());
    const Element &e = cases[c.index];
    EXPECT_EQ(e.attributes.at("classname"), c.classname);
    EXPECT_EQ(e.attributes.at("name"), c.name);
    EXPECT_EQ(e.attributes.at("time"), "0");
    // A pass is shown by having no child element, so there is no message or type left to compare.
    if (*c.outcome == '\0') {
        EXPECT_TRUE(e.children.empty());
        return;
    }
    // Exactly one child is allowed: a case cannot be both a failure and an error.
    ASSERT_EQ(e.children.size(), 1u);
    const Element &o = e.children.front();
    EXPECT_EQ(o.name, c.outcome);
    EXPECT_EQ(o.attributes.at("message"), c.message);
    if (*c.type) {
        EXPECT_EQ(o.attributes.at("type"), c.type);
    }
}

// XML cannot hold the control character: it reads back as the replacement character.
const QString kReadBackError =
    QString(kFixtureError).replace(QChar(1), QChar::ReplacementCharacter);

// The expected texts are plain, since the parser has already undone the escaping of markup in the
// label. A measurement that is not a number counts as a failure of its limit, while a fixture
// error adds a case of its own, after the step's measurements. A step with no measurement still
// gets one case, named "step".
INSTANTIATE_TEST_SUITE_P(
    JunitXml, JunitCases,
    ::testing::Values(
        Case{0, 0, "loopback.loopback 0", "gainErrorPercent [" + kMarkupLabel + "]", "", {}, ""},
        Case{0, 1, "loopback.loopback 0", "offsetLsb [output 0 -> input 0]", "", {}, ""},
        Case{1, 0, "noise.noise", "rmsLsb [input 3]", "failure", "nan LSB outside (-inf, 3]",
             "limit"},
        Case{1, 1, "noise.noise", "fixture", "error", kReadBackError, "fixture"},
        Case{2, 0, "histogram.histogram", "step", "skipped", "not run", ""}));

TEST(JunitXml, SkipsTheMeasurementsOfAStepNotRun)
{
    BoardTestResult r = sampleResult();
    // Both measurements of this step pass in the sample, so the change in outcome alone must turn
    // them into skipped ones. The fixture error set below supplies the message and must not add a
    // third case or count as an error.
    r.steps[0].outcome = Outcome::NotRun;
    r.steps[0].fixtureError = QStringLiteral("interrupted");
    const Element root = parsed(junitXml(r));
    // The suite is copied out, as the vector it comes from is gone after this line.
    const Element suite = childrenNamed(root, "testsuite").at(0);
    EXPECT_EQ(pick(suite, counts(0, 0, 0, 0)), counts(2, 0, 0, 2));
    for (const Element &c : childrenNamed(suite, "testcase")) {
        ASSERT_EQ(c.children.size(), 1u);
        EXPECT_EQ(c.children[0].name, "skipped");
        EXPECT_EQ(c.children[0].attributes.at("message"), "interrupted");
    }
}

TEST(JunitXml, PutsTheRunsPropertiesOnTheSuites)
{
    const Element root = parsed(junitXml(sampleResult()));
    const std::vector<Element> properties = childrenNamed(root, "properties");
    ASSERT_EQ(properties.size(), 1u);
    // Collected into a map, so the order of the properties does not matter, but one too many or
    // too few makes the comparison fail.
    Attributes values;
    for (const Element &p : childrenNamed(properties[0], "property"))
        values[p.attributes.at("name")] = p.attributes.at("value");
    // Relies on sampleResult giving equal values at each call, as the XML came from another call.
    const BoardTestResult r = sampleResult();
    EXPECT_EQ(values, (Attributes{{"serial", r.serial},
                                  {"planSha256", r.planSha256},
                                  {"libraryFile", r.libraryFile},
                                  {"programVersion", r.programVersion},
                                  {"verdict", "fixture error"}}));
}

} // namespace
} // namespace board_test
