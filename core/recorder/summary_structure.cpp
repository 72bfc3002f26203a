/*
 * Looks for faults in a file's summary in two stages. summaryFault() examines the shape's
 * attributes and then the dataset of each level the shape names, without reading entries;
 * entriesFault() examines the values once a caller has read them. Both return a message at the
 * first fault and nullopt otherwise.
 */
#include "summary_structure.h"

#include "h5_handle.h"
#include "recording_structure.h"
#include "table_order.h"

#include <cmath>

namespace recorder {

namespace {

using Fault = std::optional<std::string>;

// Bounds no recorder of ours writes beyond.
constexpr double kMaxFirstBlock = 1 << 12;
constexpr double kMaxFactor = 1024;
constexpr double kMaxLevels = 16;

// False for NaN as well, since comparisons with it fail, so the casts in shapeFault() get whole
// numbers in range.
bool isWhole(double x, double low, double high)
{
    return x >= low && x <= high && x == std::floor(x);
}

// Bounds the three numbers singly, then the scans of a coarsest entry, first * factor^(levels -
// 1). The largest values allowed singly would give 2^(12 + 15 * 10) = 2^162, which overflows 64
// bits, so logarithms are compared; 256, 16 and 4 give 8 + 3 * 4 = 20, well below the limit of 53.
Fault shapeFault(hid_t group, SummaryShape &shape)
{
    const double first = scalar(group, layout::kSummaryFirstBlock);
    const double factor = scalar(group, layout::kSummaryFactor);
    const double levels = scalar(group, layout::kSummaryLevels);
    if (!isWhole(first, 1, kMaxFirstBlock) || !isWhole(factor, 2, kMaxFactor) ||
        !isWhole(levels, 1, kMaxLevels))
        return std::string("its summary's shape (") + layout::kSummaryFirstBlock + ", " +
               layout::kSummaryFactor + ", " + layout::kSummaryLevels + ") cannot be";
    shape = {std::uint64_t(first), std::uint64_t(factor), int(levels)};
    // The coarsest entry must stay within a run's stream.
    if (std::log2(first) + (levels - 1) * std::log2(factor) > std::log2(double(kMaxStreamIndex)))
        return std::string("its summary's levels reach beyond any run");
    return std::nullopt;
}

} // namespace

std::optional<std::string> summaryFault(hid_t file, int channels, std::uint64_t fileBytes,
                                        SummaryLayout *summary)
{
    // A negative result, an error of the lookup itself, is reported like a missing link.
    if (H5Lexists(file, layout::kSummary, H5P_DEFAULT) <= 0)
        return std::string("it has no /summary");
    const H5Handle<H5Oclose> group(H5Oopen(file, layout::kSummary, H5P_DEFAULT));
    // H5Oopen opens an object of whatever kind, a dataset too, hence the test of its type.
    if (!group.valid() || H5Iget_type(group.get()) != H5I_GROUP)
        return std::string("its /summary is not a group");
    SummaryLayout found;
    if (Fault f = shapeFault(group.get(), found.shape))
        return f;
    const auto columns = hsize_t(channels) * layout::kSummaryValues;
    for (int level = 1; level <= found.shape.levels; ++level) {
        const std::string name = layout::summaryLevelName(level);
        if (H5Lexists(file, name.c_str(), H5P_DEFAULT) <= 0)
            return "it has no /" + name;
        std::uint64_t rows = 0;
        // Handed to datasetFault() for the tests particular to a summary; the row count leaves
        // through `rows`.
        const auto check = [&](hid_t type, const std::array<hsize_t, 2> &dims) -> Fault {
            if (H5Tget_class(type) != H5T_FLOAT)
                return "/" + name + " does not hold floats";
            if (dims[1] != columns)
                return "/" + name + " has " + std::to_string(dims[1]) + " columns for " +
                       std::to_string(channels) + " channels";
            rows = dims[0];
            return std::nullopt;
        };
        if (Fault f = datasetFault(file, name.c_str(), 2, fileBytes, check))
            return f;
        found.entries.push_back(rows);
    }
    // Written once no fault is left, so on a fault the caller's layout stays as it was.
    if (summary)
        *summary = std::move(found);
    return std::nullopt;
}

std::optional<std::string> entriesFault(const float *entries, std::span<const std::uint64_t> counts,
                                        int channels, int level)
{
    const auto n = std::size_t(channels) * layout::kSummaryValues;
    for (std::size_t e = 0; e < counts.size(); ++e) {
        // Empty entries hold NaN by design and would fail the test below.
        if (counts[e] == 0)
            continue;
        for (std::size_t c = 0; c < std::size_t(channels); ++c) {
            // Entries follow one another, and within an entry the channels: with 4 values and 2
            // channels, channel 1 of entry 3 starts at 3 * 8 + 4 = 28.
            const float *v = entries + e * n + c * layout::kSummaryValues;
            if (!(std::isfinite(v[0]) && std::isfinite(v[1]) && v[0] <= v[1] &&
                  std::isfinite(v[2]) && std::isfinite(v[3]) && v[3] >= 0))
                return "its summary level " + std::to_string(level + 1) +
                       " holds an entry that cannot be (channel " + std::to_string(c) + ")";
        }
    }
    return std::nullopt;
}

} // namespace recorder
