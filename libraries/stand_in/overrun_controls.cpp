/*
 * Parses the two overrun settings from text and gathers them into one OverrunControls, each
 * falling back on its own to the value that switches it off.
 */
#include "overrun_controls.h"

#include "stand_in_environment.h"

namespace vortaq {

std::optional<uint32_t> ringScansOf(std::string_view text)
{
    return wholeNumberOf<uint32_t>(text);
}

std::optional<Stall> stallOf(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    // "3:250" makes read 3 wait 250 ms; a second colon would end up in the milliseconds and fail
    // there.
    const auto read = wholeNumberOf<uint32_t>(text.substr(0, colon));
    const auto milliseconds = wholeNumberOf<uint32_t>(text.substr(colon + 1));
    if (!read || !milliseconds)
        return std::nullopt;
    return Stall{*read, *milliseconds};
}

OverrunControls OverrunControls::fromEnvironment()
{
    return OverrunControls{ringScansOf(environmentText(kRingScansVariable)).value_or(0),
                           stallOf(environmentText(kStallVariable)).value_or(Stall{})};
}

} // namespace vortaq
