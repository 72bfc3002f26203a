/*
 * Holds the arithmetic and the row handling behind a measurement's figures. A row of sums becomes
 * a MeasurementFigures in measurementOf(), which derives the spread and then the capability. Keys
 * made from rows and from finished figures come out as the same text, so values read later find
 * the figures they belong to.
 */
#include "figure_parts.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace results {

std::optional<double> optionalReal(const Value &v)
{
    return isNull(v) ? std::nullopt : std::optional<double>(toDouble(v));
}

std::optional<double> capability(const MeasurementFigures &m)
{
    // Written as !(sd > 0) so that a NaN is turned away along with zero.
    if (m.count < 2 || !(m.sd > 0) || (!m.low && !m.high))
        return std::nullopt;
    // With mean 5, sd 0.5 and limits 4 and 7, the high side gives 2 / 1.5 = 1.33 and the low side
    // 1 / 1.5 = 0.67, so the result is 0.67. It is negative when the mean lies outside a limit.
    double cpk = INFINITY;
    if (m.high)
        cpk = std::min(cpk, (*m.high - m.mean) / (3 * m.sd));
    if (m.low)
        cpk = std::min(cpk, (m.mean - *m.low) / (3 * m.sd));
    return cpk;
}

StepNames::StepNames(Database &db)
    : stmt_(
          db.prepare(QStringLiteral("SELECT name FROM step WHERE run_id = $1 AND step_index = $2")))
{
}

QString StepNames::of(const Value &runId, const Value &stepIndex)
{
    const auto rows = stmt_->query({runId, stepIndex});
    return rows.empty() ? QString() : toText(rows.front().front());
}

QString keyOf(const Row &row)
{
    QStringList parts;
    for (std::size_t i = 0; i < 6; ++i)
        parts << (isNull(row[i]) ? QStringLiteral("-") : toText(row[i]));
    // The separator keeps neighbouring columns apart: "a", "bc" and "ab", "c" give different keys.
    return parts.join(QChar(0x1f));
}

// What is left of the squares after the
// mean's share is taken off is rounding alone below a few parts in 1e16 per value summed: equal
// values have no spread, not one of 1e-8 of their size.
double spreadOf(int count, double mean, double sumOfSquares)
{
    if (count < 2)
        return 0;
    // For the values 1 and 3 the mean is 2 and the squares sum to 10: 10 - 2 * 4 = 2, and sqrt(2 /
    // 1) = 1.41.
    const double squares = sumOfSquares - count * mean * mean;
    const double rounding = 4.0 * count * std::numeric_limits<double>::epsilon() * sumOfSquares;
    return squares > rounding ? std::sqrt(squares / (count - 1)) : 0.0;
}

Row keyRow(const MeasurementFigures &m)
{
    // Same columns in the same order as the queries select them, or keyOf() would match nothing.
    return {std::int64_t(m.stepIndex),
            m.name,
            m.takenOn,
            m.units,
            m.low ? Value(*m.low) : Value(),
            m.high ? Value(*m.high) : Value()};
}

QHash<QString, MeasurementFigures *> byKeyOf(std::vector<MeasurementFigures> &figures)
{
    QHash<QString, MeasurementFigures *> byKey;
    // The pointers lead into the vector, which must not grow or be reordered while the map is in
    // use.
    for (MeasurementFigures &m : figures)
        byKey.insert(keyOf(keyRow(m)), &m);
    return byKey;
}

QString real(int n)
{
    return QStringLiteral("CAST($%1 AS DOUBLE PRECISION)").arg(n);
}

MeasurementFigures measurementOf(const Row &row, StepNames &steps)
{
    MeasurementFigures m;
    m.stepIndex = int(toInt(row[0]));
    m.step = steps.of(row[10], row[0]);
    m.name = toText(row[1]);
    m.takenOn = toText(row[2]);
    m.units = toText(row[3]);
    m.low = optionalReal(row[4]);
    m.high = optionalReal(row[5]);
    m.count = int(toInt(row[6]));
    m.mean = toDouble(row[7]);
    m.failed = int(toInt(row[9]));
    m.sd = spreadOf(m.count, m.mean, toDouble(row[8]));
    // Needs count, mean, sd and both limits, so it comes after them.
    m.cpk = capability(m);
    m.minimum = optionalReal(row[11]);
    m.maximum = optionalReal(row[12]);
    return m;
}

} // namespace results
