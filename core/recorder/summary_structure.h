#pragma once

#include "summary_builder.h"

#include <hdf5.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace recorder {

// A file's summary as its structure gives it: the shape and the entries of each level.
struct SummaryLayout {
    SummaryShape shape;
    std::vector<std::uint64_t> entries; // per level, as the datasets claim
};

// What is wrong with a file's summary (layout 2): the shape's attributes (block sizes no
// run reaches are refused), each level's dataset (floats, channels x kSummaryValues columns,
// rows the file can hold, sane storage). Fills `summary` when sound and not null.
std::optional<std::string> summaryFault(hid_t file, int channels, std::uint64_t fileBytes,
                                        SummaryLayout *summary);

// What is wrong with summary entries read from a file: an entry with scans whose minimum or
// maximum is not a number, a minimum above its maximum, sums not finite. `counts` are the
// recorded scans of each entry, as the reads give them.
std::optional<std::string> entriesFault(const float *entries, std::span<const std::uint64_t> counts,
                                        int channels, int level);

} // namespace recorder
