#pragma once

#include "imperfections.h"

#include <optional>
#include <string_view>

namespace vortaq {

inline constexpr const char *kImperfectionsVariable = "VORTAQ_IMPERFECTIONS";

// Ranges the values of a fault list must lie in.
inline constexpr double kMaxGain = 1.0;           // relative, above -kMaxGain
inline constexpr double kMaxInputLsb = 65536.0;   // offsets, bows and noise of an input
inline constexpr double kMaxOutputMv = 10000.0;   // offsets, bows and noise of a DAC
inline constexpr double kMaxSineHz = 5'000'000.0; // half the base clock
inline constexpr unsigned kMaxSineDecimals = 9;

// A board from its fault list (grammar in vortaq_test_control.h): `;`-separated items
// `target.property=value` or `loop<d>=broken`. Empty text or items add nothing; anything the
// grammar does not allow makes the whole fault list malformed (nullopt).
std::optional<Imperfections> imperfectionsOf(std::string_view faults);

// From VORTAQ_IMPERFECTIONS: a perfect board when unset or malformed.
Imperfections imperfectionsFromEnvironment();

} // namespace vortaq
