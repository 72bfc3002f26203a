/*
 * Writes the result of a board test as JUnit XML: a suite for each step and a case for each
 * measurement. The totals stand in attributes, which have to be written before any child element,
 * so countsOf works them out ahead of the cases. It must therefore agree with suite() and
 * measurementCase() on which cases exist and how they end; a change to one needs the same change
 * in the other. Attribute values pass through xmlSafe on their way out.
 */
#include "junit_xml.h"

#include "measurement_text.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include <algorithm>

namespace board_test {
namespace {

// XML 1.0 holds no control characters but tab and line ends, and no unpaired surrogates;
// the writer would pass them through and leave a file no parser reads.
QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A proper pair is copied whole and the index moved past its second half, so the test
        // below meets only surrogates that stand alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        const bool control = u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
        const bool bad = control || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF;
        // One unit replaces one unit, so the text keeps its length and shows where something was
        // lost.
        out += bad ? QChar(QChar::ReplacementCharacter) : c;
    }
    return out;
}

struct Counts {
    int tests = 0;
    int failures = 0;
    int errors = 0;
    int skipped = 0;

    Counts &operator+=(const Counts &o)
    {
        tests += o.tests;
        failures += o.failures;
        errors += o.errors;
        skipped += o.skipped;
        return *this;
    }
};

bool ran(const StepResult &s)
{
    return s.outcome != Outcome::NotRun;
}

Counts countsOf(const StepResult &s)
{
    Counts c;
    c.tests = int(s.measurements.size());
    if (!ran(s)) {
        // A step that didn't run counts all its measurements as skipped: three give 3 tests and 3
        // skipped. With none it still counts 1, for the "step" case that suite() writes.
        c.tests = std::max(c.tests, 1);
        c.skipped = c.tests;
        return c;
    }
    for (const Measurement &m : s.measurements) {
        c.failures += m.outcome == Outcome::Failed;
        c.errors += m.outcome == Outcome::Error;
        c.skipped += m.outcome == Outcome::NotRun;
    }
    // Counts the extra "fixture" case. A step that ended in error with four measurements, one of
    // them failed, gives 5 tests, 1 failure and 1 error.
    if (s.outcome == Outcome::Error) {
        ++c.tests;
        ++c.errors;
    }
    return c;
}

class Writer {
public:
    explicit Writer(QByteArray &out) : buffer_(&out)
    {
        buffer_.open(QIODevice::WriteOnly);
        xml_.setDevice(&buffer_);
        xml_.setAutoFormatting(true);
    }

    void document(const BoardTestResult &r);

private:
    void attribute(const QString &name, const QString &value)
    {
        // Attributes attach to the element opened last, so they must follow its start directly,
        // before any child.
        xml_.writeAttribute(name, xmlSafe(value));
    }
    void counts(const Counts &c);
    void properties(const BoardTestResult &r);
    void suite(const StepResult &s);
    void outcome(const QString &element, const QString &message, const QString &type);
    void measurementCase(const StepResult &s, const Measurement &m);
    void namedCase(const StepResult &s, const QString &name);

    // Declared before xml_, so it is destroyed after the writer that points to it.
    QBuffer buffer_;
    QXmlStreamWriter xml_;
};

void Writer::counts(const Counts &c)
{
    attribute("tests", QString::number(c.tests));
    attribute("failures", QString::number(c.failures));
    attribute("errors", QString::number(c.errors));
    attribute("skipped", QString::number(c.skipped));
}

void Writer::properties(const BoardTestResult &r)
{
    xml_.writeStartElement("properties");
    const std::pair<const char *, QString> items[] = {{"serial", r.serial},
                                                      {"planSha256", r.planSha256},
                                                      {"libraryFile", r.libraryFile},
                                                      {"programVersion", r.programVersion},
                                                      {"verdict", verdictName(r.verdict)}};
    for (const auto &[name, value] : items) {
        // The tag stays open for attributes until the next element is written, so these two still
        // belong to it.
        xml_.writeEmptyElement("property");
        attribute("name", name);
        attribute("value", value);
    }
    xml_.writeEndElement();
}

void Writer::outcome(const QString &element, const QString &message, const QString &type)
{
    xml_.writeEmptyElement(element);
    attribute("message", message);
    if (!type.isEmpty())
        attribute("type", type);
}

QString failureMessage(const Measurement &m)
{
    const QString value = measuredTextWithUnits(m);
    // Serves failures and errors alike; a measurement without a limit is reported as not a number.
    return m.limit ? value + QStringLiteral(" outside ") + limitText(m.limit)
                   : value + QStringLiteral(": not a number");
}

QString skipMessage(const StepResult &s)
{
    return s.fixtureError.isEmpty() ? QStringLiteral("not run") : s.fixtureError;
}

void Writer::namedCase(const StepResult &s, const QString &name)
{
    // Leaves the element open so that the caller can add an outcome; the caller must also end it.
    xml_.writeStartElement("testcase");
    attribute("classname", kindName(s.kind) + QLatin1Char('.') + s.name);
    attribute("name", name);
    attribute("time", "0");
}

void Writer::measurementCase(const StepResult &s, const Measurement &m)
{
    namedCase(s, m.label.isEmpty() ? m.name : m.name + " [" + m.label + "]");
    // The step comes first: if it didn't run, its measurements are skipped whatever their own
    // outcome, as in countsOf. A measurement that passed gets no child element, which is how JUnit
    // marks a pass.
    if (!ran(s) || m.outcome == Outcome::NotRun)
        outcome("skipped", skipMessage(s), {});
    else if (m.outcome == Outcome::Failed)
        outcome("failure", failureMessage(m), "limit");
    else if (m.outcome == Outcome::Error)
        outcome("error", failureMessage(m), "measurement");
    xml_.writeEndElement();
}

void Writer::suite(const StepResult &s)
{
    xml_.writeStartElement("testsuite");
    attribute("name", s.name);
    counts(countsOf(s));
    attribute("time", QString::number(s.seconds, 'f', 3));
    for (const Measurement &m : s.measurements)
        measurementCase(s, m);
    // A suite without cases would hide the step, so it gets one that carries the reason.
    if (!ran(s) && s.measurements.empty()) {
        namedCase(s, "step");
        outcome("skipped", skipMessage(s), {});
        xml_.writeEndElement();
    }
    // Written besides the measurements, since the step's error may belong to none of them.
    if (s.outcome == Outcome::Error) {
        namedCase(s, "fixture");
        outcome("error", s.fixtureError, "fixture");
        xml_.writeEndElement();
    }
    xml_.writeEndElement();
}

void Writer::document(const BoardTestResult &r)
{
    Counts total;
    double seconds = 0;
    // Needs a pass of its own, as the root's attributes come before the first suite.
    for (const StepResult &s : r.steps) {
        total += countsOf(s);
        seconds += s.seconds;
    }
    xml_.writeStartDocument();
    xml_.writeStartElement("testsuites");
    attribute("name", "board test");
    counts(total);
    attribute("time", QString::number(seconds, 'f', 3));
    properties(r);
    for (const StepResult &s : r.steps)
        suite(s);
    xml_.writeEndElement();
    xml_.writeEndDocument();
}

} // namespace

QByteArray junitXml(const BoardTestResult &r)
{
    QByteArray out;
    // The writer is a temporary, gone at the end of this statement, so nothing refers to out any
    // more when it is returned.
    Writer(out).document(r);
    return out;
}

} // namespace board_test
