// The board test's table for a terminal: columns aligned across steps, pins under their
// measurement, the verdict in the window's words.
#include "board_test_table.h"

#include "measurement_text.h"
#include "verdict_text.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace cli {
namespace {

using namespace board_test;

// The parameters put the value before its units, the struct the units before the value; the braces
// follow the struct's order. The uncertainty is not among them, so a caller sets it afterwards.
Measurement measurement(QString name, QString label, double value, QString units,
                        std::optional<Limit> limit, Outcome outcome)
{
    return {std::move(name), std::move(label), std::move(units), value, limit, outcome};
}

// A port with two bad pins, and a loopback with a long label and an uncertainty.
BoardTestResult badBoard()
{
    // Outcomes and verdict are set by hand; nothing here compares a value with its limits. The
    // limit without a lower end, Limit{nullopt, 0}, is there to be shown as "(-inf, 0]".
    StepResult port;
    port.name = QStringLiteral("port A");
    port.kind = StepKind::Digital;
    port.outcome = Outcome::Failed;
    port.measurements.push_back(measurement(QStringLiteral("failingPins"), QStringLiteral("port A"),
                                            2, QStringLiteral("pins"), Limit{std::nullopt, 0.0, {}},
                                            Outcome::Failed));
    // The diagnoses are tied to their measurement by its name, "failingPins", which is how the
    // table can place them under the right row.
    port.diagnostics = {
        {"failingPins", QJsonArray{QJsonObject{{"pin", 3}, {"diagnosis", "stuck high"}},
                                   QJsonObject{{"pin", 5}, {"diagnosis", "shorted to pin 6"}}}}};
    StepResult loop;
    loop.name = QStringLiteral("loopback 0");
    loop.kind = StepKind::Loopback;
    loop.outcome = Outcome::Passed;
    Measurement gain =
        measurement(QStringLiteral("gainErrorPercent"), QStringLiteral("output 0 -> input 0"),
                    0.0512, QStringLiteral("%"), Limit{-0.1, 0.1, {}}, Outcome::Passed);
    gain.uncertainty = 0.002;
    loop.measurements.push_back(gain);
    // The barest measurement, without label, units or limit: its empty cells must still keep their
    // width so that "no limit" lands in the limits column.
    loop.measurements.push_back(
        measurement(QStringLiteral("n"), {}, 7, {}, std::nullopt, Outcome::Passed));
    BoardTestResult r;
    r.steps = {port, loop};
    r.verdict = Verdict::Failed;
    return r;
}

// Splitting "a\nb\n" gives "a", "b" and an empty string, and the last is taken off here. A text
// without the final newline fails the check and loses its last real line.
QStringList linesOf(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.takeLast(), QString()); // ends with a newline
    return lines;
}

// Takes the start of each heading from the first line and expects the cells of the rows at the
// same offsets. Rows are found by their content, not by their number, so step lines and pin lines
// in between do not disturb it.
TEST(BoardTestTable, ColumnsStartAtTheSamePlaceInEveryRow)
{
    const QStringList lines = linesOf(boardTestTable(badBoard()));
    ASSERT_GE(lines.size(), 8);
    const QString header = lines[0];
    const QStringList columns{"measurement", "taken on", "value", "units", "limits", "outcome"};
    std::vector<qsizetype> starts;
    // A missing heading gives -1, which breaks the rising order checked next for any heading but
    // the first.
    for (const QString &c : columns)
        starts.push_back(header.indexOf(c));
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GT(starts[i], starts[i - 1]) << columns[int(i)].toStdString();
    // The widest cell of each column sets its width: the cells of a row start under the header.
    const QString failing = lines.filter(QStringLiteral("failingPins")).first();
    const QString gain = lines.filter(QStringLiteral("gainErrorPercent")).first();
    EXPECT_EQ(gain.indexOf(QStringLiteral("output 0 -> input 0")), starts[1]);
    // indexOf finds the first match, so the step's own name, also "port A", must not stand earlier
    // in this row.
    EXPECT_EQ(failing.indexOf(QStringLiteral("port A")), starts[1]);
    EXPECT_EQ(gain.indexOf(QStringLiteral("0.0512 \u00b1 0.002")), starts[2]);
    // The spaces after the 2 belong to the search: they are the padding that fills the value
    // column up to the width of "0.0512 ± 0.002".
    EXPECT_EQ(failing.indexOf(QStringLiteral("2  ")), starts[2]);
    EXPECT_EQ(failing.indexOf(QStringLiteral("pins")), starts[3]);
    EXPECT_EQ(gain.indexOf(QStringLiteral("[-0.1, 0.1]")), starts[4]);
    EXPECT_EQ(failing.indexOf(QStringLiteral("(-inf, 0]")), starts[4]);
    EXPECT_EQ(failing.indexOf(QStringLiteral("failed")), starts[5]);
    EXPECT_EQ(gain.indexOf(QStringLiteral("passed")), starts[5]);
    // Two spaces between the widest cell and the next column.
    EXPECT_EQ(starts[2] - starts[1], QStringLiteral("output 0 -> input 0").size() + 2);
    // A bare "n" occurs in almost any line, so the pattern is tied to the line's start, the two
    // spaces of indent and the space after the name.
    const QString unlimited = lines.filter(QRegularExpression(QStringLiteral("^  n "))).first();
    EXPECT_EQ(unlimited.indexOf(QStringLiteral("no limit")), starts[4]);
}

// The pin lines follow their measurement at once, in the order of the diagnostics, and the next
// step begins right after the last of them.
TEST(BoardTestTable, EachPinsDiagnosisFollowsItsMeasurement)
{
    const QStringList lines = linesOf(boardTestTable(badBoard()));
    const qsizetype failing = lines.indexOf(lines.filter(QStringLiteral("failingPins")).first());
    ASSERT_LT(failing + 2, lines.size());
    EXPECT_EQ(lines[failing + 1].trimmed(), QStringLiteral("pin 3: stuck high"));
    EXPECT_EQ(lines[failing + 2].trimmed(), QStringLiteral("pin 5: shorted to pin 6"));
    // The indent is checked apart from the text, which was trimmed above: four spaces, two more
    // than a measurement has.
    EXPECT_TRUE(lines[failing + 1].startsWith(QStringLiteral("    ")));
    EXPECT_TRUE(lines[failing + 3].startsWith(QStringLiteral("loopback 0")));
}

// The last line is compared with verdictText for the same result, and then with a fixed phrase, so
// that two equally empty texts cannot pass. It counts measurements, not pins: two pins are bad,
// but they make one measurement outside its limits.
TEST(BoardTestTable, EndsWithTheVerdictInTheWindowsWords)
{
    const BoardTestResult r = badBoard();
    const QStringList lines = linesOf(boardTestTable(r));
    EXPECT_EQ(lines.last(), verdictText(r));
    EXPECT_TRUE(lines.last().contains(QStringLiteral("1 measurement outside its limits")));
}

} // namespace
} // namespace cli
