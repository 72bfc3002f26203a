/*
 * Gives each curve name one definition, shared by the step that stores the curve and the code that
 * finds it by text. Use these constants on both sides, since a name spelled differently would
 * simply not match.
 */
#pragma once

#include <QLatin1StringView>

namespace board_test {

// The curves the steps keep, by name: the plots look them up.
inline constexpr QLatin1StringView kTransferCurve{"transfer"};
inline constexpr QLatin1StringView kTransferInlCurve{"INL, best fit"};
inline constexpr QLatin1StringView kSineRecordCurve{"record, first cycles"};
inline constexpr QLatin1StringView kFittedSineCurve{"fitted sine"};
inline constexpr QLatin1StringView kResidualsCurve{"fit residuals"};
inline constexpr QLatin1StringView kFftCurve{"FFT"};
inline constexpr QLatin1StringView kDnlCurve{"DNL"};
inline constexpr QLatin1StringView kInlCurve{"INL"};
inline constexpr QLatin1StringView kPortWrittenCurve{"port A written"};
inline constexpr QLatin1StringView kPortReadCurve{"port A read back"};

} // namespace board_test
