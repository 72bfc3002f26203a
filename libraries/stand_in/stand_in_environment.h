#pragma once

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace vortaq {

// The value of an environment variable; empty when it is unset.
inline std::string_view environmentText(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// A decimal number that is the whole text and fits T: no blanks, no '+', no '-' for unsigned.
template <class T> std::optional<T> wholeNumberOf(std::string_view text)
{
    T value{};
    const char *end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

} // namespace vortaq
