#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace cli {

// A whole decimal number from `min` to `max`; nothing for anything else.
std::optional<std::uint64_t> wholeNumber(const QString &text, std::uint64_t min, std::uint64_t max);
// A finite number greater than zero.
std::optional<double> positiveNumber(const QString &text);

// "invalid value '17' for --channels: expected a whole number from 1 to 16"
QString invalidValue(const QString &option, const QString &value, const QString &expected);

} // namespace cli
