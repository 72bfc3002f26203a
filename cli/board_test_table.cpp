/*
 * Lays out a board test's result as plain text: a header, each step with its measurements, then
 * the verdict. boardTestTable() goes over the measurements twice, first for the widest cell of
 * each column and then to write the lines, so the columns line up across all steps. Step titles,
 * fixture errors and pin lines stand outside the columns and do not widen them.
 */
#include "board_test_table.h"

#include "measurement_text.h"
#include "verdict_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <array>
#include <vector>

namespace cli {
namespace {

using namespace board_test;

constexpr int kColumns = kMeasurementColumns;
using Row = MeasurementCells;
const QString kIndent = QStringLiteral("  ");

// A line of the table: each cell padded to its column's widest, the last one not padded.
QString line(const Row &row, const std::array<qsizetype, kColumns> &widths)
{
    QString text = kIndent;
    // In a column 5 wide "abc" is filled up to 7, the 2 being the gap to the next; the last cell
    // gets no trailing spaces.
    for (int c = 0; c < kColumns; ++c)
        text += c + 1 < kColumns ? row[c].leftJustified(widths[c] + 2) : row[c];
    return text + QLatin1Char('\n');
}

// "pin 3: stuck high", for a measurement whose step diagnosed pins under its name.
QStringList pinLines(const StepResult &step, const Measurement &m)
{
    QStringList lines;
    // A name without diagnostics gives an empty array, and so no lines.
    for (const QJsonValue &v : step.diagnostics.value(m.name).toArray()) {
        const QJsonObject pin = v.toObject();
        // Entries that name no pin are passed over.
        if (pin.contains(QLatin1String("pin")))
            lines << QStringLiteral("pin %1: %2")
                         .arg(pin.value(QLatin1String("pin")).toInt())
                         .arg(pin.value(QLatin1String("diagnosis")).toString());
    }
    return lines;
}

} // namespace

QString boardTestTable(const BoardTestResult &result)
{
    std::array<qsizetype, kColumns> widths{};
    auto widen = [&widths](const Row &row) {
        for (int c = 0; c < kColumns; ++c)
            widths[c] = std::max(widths[c], row[c].size());
    };
    // The header counts too, so a column is never narrower than its title.
    widen(measurementHeader());
    for (const StepResult &s : result.steps)
        for (const Measurement &m : s.measurements)
            widen(measurementCells(m));

    QString out = line(measurementHeader(), widths);
    for (const StepResult &s : result.steps) {
        out +=
            QStringLiteral("%1 (%2): %3\n").arg(s.name, kindName(s.kind), outcomeName(s.outcome));
        if (!s.fixtureError.isEmpty())
            out += kIndent + QStringLiteral("fixture error: %1\n").arg(s.fixtureError);
        for (const Measurement &m : s.measurements) {
            out += line(measurementCells(m), widths);
            // Indented twice, under the measurement they explain.
            for (const QString &pin : pinLines(s, m))
                out += kIndent + kIndent + pin + QLatin1Char('\n');
        }
    }
    return out + verdictText(result) + QLatin1Char('\n');
}

} // namespace cli
