#pragma once

#include "recording_layout.h"

#include <cstdint>
#include <span>
#include <vector>

namespace recorder {

// True when float32 holds the sample exactly (NaN counts as held).
bool fitsFloat32(double sample);

// The sample as float32; a finite sample beyond float32's range becomes an infinity.
float toFloat32(double sample);

// Appends the scans to `out` as float32. Every sample that does not fit is counted, and kept
// with its exact value in `inexact` while `inexact` has fewer than `inexactLimit` rows.
// Returns how many samples did not fit.
std::uint32_t appendAsFloat32(std::span<const double> samples, int channels, std::uint64_t firstRow,
                              std::vector<float> &out, std::vector<layout::InexactRow> &inexact,
                              std::uint64_t inexactLimit);

} // namespace recorder
