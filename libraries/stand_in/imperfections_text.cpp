/*
 * Turns a fault list into an Imperfections board, or into nothing when an item is malformed.
 * imperfectionsOf cuts the text at semicolons and hands each non-empty item to applyItem, which
 * picks the part of the board from the key and passes the value to a setter. Setters write
 * straight into the board and report success as a bool, so a refused item may leave it half
 * changed; that board is local to imperfectionsOf and is dropped. Items apply from left to right,
 * so the last value given for a number wins.
 */
#include "imperfections_text.h"

#include "stand_in_environment.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vortaq {

namespace {

// A plain decimal that is the whole text: no exponent, no '+', no blanks, finite.
std::optional<double> decimalOf(std::string_view text)
{
    double value = 0;
    const char *end = text.data() + text.size();
    // Parsing stops at the first character that does not fit, so last != end refuses "1.5x" and
    // the exponent of "1e3". "inf" and "nan" do parse, which is why isfinite is tested too.
    const auto [last, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || last != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The values a number may take; an open end is left out.
struct Bounds {
    double low;
    double high;
    bool openLow = false;
    bool openHigh = false;
    bool contain(double value) const
    {
        return (openLow ? value > low : value >= low) && (openHigh ? value < high : value <= high);
    }
};

bool setWithin(double &field, std::string_view text, Bounds bounds)
{
    const auto value = decimalOf(text);
    if (!value || !bounds.contain(*value))
        return false;
    field = *value;
    return true;
}

// The number after `prefix` in `key` when it is below `count`: "in12" gives 12.
std::optional<unsigned> indexAfter(std::string_view key, std::string_view prefix, unsigned count)
{
    if (!key.starts_with(prefix))
        return std::nullopt;
    // Leading zeros pass, so "in03" gives 3; a bare "in" leaves an empty number and is refused.
    const auto index = wholeNumberOf<unsigned>(key.substr(prefix.size()));
    return index && *index < count ? index : std::nullopt;
}

// The text's decimal digits as one exact fraction over a power of ten.
std::optional<SineFrequency> sineOf(std::string_view text)
{
    // The double serves the range test alone. Text that passes it holds just digits and at most
    // one dot, since a minus sign cannot give a value above 0.
    const auto hz = decimalOf(text);
    if (!hz || !(*hz > 0.0) || *hz > kMaxSineHz)
        return std::nullopt;
    const auto point = text.find('.');
    const auto decimals = point == std::string_view::npos ? 0 : text.size() - point - 1;
    if (decimals > kMaxSineDecimals)
        return std::nullopt;
    SineFrequency frequency;
    // For "12.5" the digits build 125 and the one decimal multiplies the denominator by 10 once.
    // The limits on rate and decimals keep the numerator at or below 5e15.
    for (const char c : text) {
        if (c == '.')
            continue;
        frequency.numerator = frequency.numerator * 10 + static_cast<unsigned>(c - '0');
    }
    for (std::size_t i = 0; i < decimals; ++i)
        frequency.denominator *= 10;
    return frequency;
}

// Replaces the codes of an earlier item instead of adding to them. An empty piece, as after a
// trailing comma, refuses the list; repeated codes count towards the limit because they are merged
// only at the end.
bool setMissing(InputFaults &input, std::string_view text)
{
    input.missing.fill(0);
    input.missingCount = 0;
    for (;;) {
        const auto comma = text.find(',');
        const auto code = wholeNumberOf<uint16_t>(text.substr(0, comma));
        if (!code || *code == 65535 || input.missingCount == InputFaults::kMaxMissingCodes)
            return false; // the top code has no code above it to read as
        input.missing[input.missingCount++] = *code;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    const auto used = input.missing.begin() + input.missingCount;
    // std::unique drops neighbouring duplicates only, so the codes must be sorted first: 7,3,7
    // becomes 3,7,7, then 3,7 with a count of 2, and the freed slot is zeroed like the unused
    // ones.
    std::sort(input.missing.begin(), used);
    const auto unique = std::unique(input.missing.begin(), used);
    std::fill(unique, used, uint16_t{0});
    input.missingCount = static_cast<unsigned>(unique - input.missing.begin());
    return true;
}

// Ties a property name to a member and its range, so one lookup serves both fault types.
template <class Faults> struct NumberProperty {
    std::string_view name;
    double Faults::*field;
    Bounds bounds;
};

// The true opens the low end: -1 is refused and +1 accepted.
constexpr Bounds kGain{-kMaxGain, kMaxGain, true};

constexpr NumberProperty<InputFaults> kInputNumbers[] = {
    {"gain", &InputFaults::gain, kGain},
    {"offset", &InputFaults::offset, {-kMaxInputLsb, kMaxInputLsb}},
    {"bow2", &InputFaults::bow2, {-kMaxInputLsb, kMaxInputLsb}},
    {"bow3", &InputFaults::bow3, {-kMaxInputLsb, kMaxInputLsb}},
    {"noise", &InputFaults::noise, {0.0, kMaxInputLsb}},
    {"dnl", &InputFaults::dnl, {0.0, 1.0, true, true}},
};

constexpr NumberProperty<OutputFaults> kOutputNumbers[] = {
    {"gain", &OutputFaults::gain, kGain},
    {"offset", &OutputFaults::offset, {-kMaxOutputMv, kMaxOutputMv}},
    {"bow2", &OutputFaults::bow2, {-kMaxOutputMv, kMaxOutputMv}},
    {"bow3", &OutputFaults::bow3, {-kMaxOutputMv, kMaxOutputMv}},
    {"noise", &OutputFaults::noise, {0.0, kMaxOutputMv}},
};

template <class Faults, std::size_t N>
bool setNumber(Faults &faults, const NumberProperty<Faults> (&table)[N], std::string_view property,
               std::string_view value)
{
    for (const auto &number : table)
        if (property == number.name)
            return setWithin(faults.*number.field, value, number.bounds);
    return false;
}

bool setInput(InputFaults &input, std::string_view property, std::string_view value)
{
    if (property == "missing")
        return setMissing(input, value);
    if (property == "sine") {
        const auto frequency = sineOf(value);
        if (frequency)
            input.sine = *frequency;
        return frequency.has_value();
    }
    return setNumber(input, kInputNumbers, property, value);
}

// "p-q": two different pins of the port.
bool setShort(PortFaults &port, std::string_view value)
{
    const auto dash = value.find('-');
    if (dash == std::string_view::npos)
        return false;
    const auto first = wholeNumberOf<unsigned>(value.substr(0, dash));
    const auto second = wholeNumberOf<unsigned>(value.substr(dash + 1));
    if (!first || !second || *first > 7 || *second > 7 || *first == *second)
        return false;
    // "0-3" sets bits 0 and 3, a mask of 9, in place of any earlier pair.
    port.shortedPins = static_cast<uint8_t>(1u << *first | 1u << *second);
    return true;
}

bool setPort(PortFaults &port, std::string_view property, std::string_view value)
{
    if (property == "short")
        return setShort(port, value);
    const auto pin = indexAfter(property, "stuck", 8);
    if (!pin || (value != "0" && value != "1"))
        return false;
    const auto bit = static_cast<uint8_t>(1u << *pin);
    // Stuck pins add up over items. The mask says which pins are stuck and the levels hold their
    // values, so "stuck3=1" followed by "stuck3=0" keeps bit 3 in the mask and clears its level.
    port.stuckMask |= bit;
    port.stuckLevels = value == "1" ? port.stuckLevels | bit : port.stuckLevels & ~bit;
    return true;
}

bool applyItem(Imperfections &board, std::string_view item)
{
    const auto equals = item.find('=');
    if (equals == std::string_view::npos)
        return false;
    const auto key = item.substr(0, equals);
    const auto value = item.substr(equals + 1);
    // Tested before the dot is looked for, since a loop key has none. The flag may be set ahead of
    // the value check because a false return discards the board.
    if (const auto dac = indexAfter(key, "loop", 2)) {
        board.loopBroken[*dac] = true;
        return value == "broken";
    }
    const auto dot = key.find('.');
    if (dot == std::string_view::npos)
        return false;
    const auto target = key.substr(0, dot);
    const auto property = key.substr(dot + 1);
    if (const auto channel = indexAfter(target, "in", 16))
        return setInput(board.inputs[*channel], property, value);
    if (const auto dac = indexAfter(target, "out", 2))
        return setNumber(board.outputs[*dac], kOutputNumbers, property, value);
    return target == "portA" && setPort(board.portA, property, value);
}

} // namespace

std::optional<Imperfections> imperfectionsOf(std::string_view faults)
{
    Imperfections board;
    for (;;) {
        const auto semicolon = faults.find(';');
        const auto item = faults.substr(0, semicolon);
        // Skipping empty items allows a trailing or doubled semicolon.
        if (!item.empty() && !applyItem(board, item))
            return std::nullopt;
        if (semicolon == std::string_view::npos)
            return board;
        faults.remove_prefix(semicolon + 1);
    }
}

Imperfections imperfectionsFromEnvironment()
{
    return imperfectionsOf(environmentText(kImperfectionsVariable)).value_or(Imperfections{});
}

} // namespace vortaq
