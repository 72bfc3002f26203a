/*
 * Builds one trace line as text: the function name, then fields such as " scans=100" in the order
 * of the calls, then the result code after an arrow. The field methods start each field through
 * key() and return the line itself, so calls can be chained. The overloads that take a pointer
 * print the value behind it, or hand over to null() when there is none.
 */
#include "trace_line.h"

#include <charconv>

namespace vortaq {

namespace {

constexpr std::size_t kMaxTextChars = 32;

template <class T> void appendNumber(std::string &out, T value, int base)
{
    // A 64-bit decimal takes at most 20 digits, so the buffer cannot run out and the error code is
    // not looked at.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, base).ptr;
    out.append(buffer, end);
}

// Pads with zeros to at least the given digits and never cuts: 0x1F prints as 0x001f for 4 digits
// and as 0x1f for 1.
void appendHex(std::string &out, uint32_t value, int digits)
{
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    const auto length = static_cast<int>(end - buffer);
    out += "0x";
    out.append(static_cast<std::size_t>(digits > length ? digits - length : 0), '0');
    out.append(buffer, end);
}

} // namespace

TraceLine::TraceLine(std::string_view function) : line_(function) {}

void TraceLine::key(std::string_view key)
{
    line_ += ' ';
    line_ += key;
    line_ += '=';
}

TraceLine &TraceLine::dec(std::string_view name, uint64_t value)
{
    key(name);
    appendNumber(line_, value, 10);
    return *this;
}

TraceLine &TraceLine::hex(std::string_view name, uint32_t value, int digits)
{
    key(name);
    appendHex(line_, value, digits);
    return *this;
}

TraceLine &TraceLine::real(std::string_view name, double value)
{
    key(name);
    char buffer[32];
    // Without a format, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale.
    line_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    return *this;
}

TraceLine &TraceLine::text(std::string_view name, const char *value)
{
    if (!value)
        return null(name);
    key(name);
    // The limit is tested before the character is read, so no more than 32 are touched; longer
    // text is cut without a mark. Blanks and control characters become '?', which keeps the field
    // one word on one line.
    for (std::size_t i = 0; i < kMaxTextChars && value[i] != '\0'; ++i)
        line_ += (value[i] >= '!' && value[i] <= '~') ? value[i] : '?';
    return *this;
}

TraceLine &TraceLine::bytes(std::string_view name, const uint8_t *data, std::size_t size)
{
    key(name);
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < size; ++i) {
        // High half first, so the byte 0xA5 prints as a5, with no prefix or gap between bytes.
        line_ += kDigits[data[i] >> 4];
        line_ += kDigits[data[i] & 0x0F];
    }
    return *this;
}

TraceLine &TraceLine::null(std::string_view name)
{
    key(name);
    line_ += "null";
    return *this;
}

TraceLine &TraceLine::range(std::string_view name, uint64_t first, uint64_t last)
{
    key(name);
    appendNumber(line_, first, 10);
    line_ += "..";
    appendNumber(line_, last, 10);
    return *this;
}

TraceLine &TraceLine::dec(std::string_view name, const uint32_t *value)
{
    return value ? dec(name, uint64_t{*value}) : null(name);
}

TraceLine &TraceLine::hex(std::string_view name, const uint32_t *value)
{
    return value ? hex(name, *value) : null(name);
}

TraceLine &TraceLine::hex(std::string_view name, const uint8_t *value)
{
    // Two digits show a whole byte, so 5 prints as 0x05.
    return value ? hex(name, *value, 2) : null(name);
}

TraceLine &TraceLine::real(std::string_view name, const double *value)
{
    return value ? real(name, *value) : null(name);
}

TraceLine &TraceLine::result(uint32_t code)
{
    line_ += " -> ";
    appendNumber(line_, code, 10);
    return *this;
}

TraceLine &TraceLine::injected(uint32_t code)
{
    // Goes through result(), so the line ends with the arrow and code as usual, followed by the
    // mark.
    result(code);
    line_ += " injected";
    return *this;
}

} // namespace vortaq
