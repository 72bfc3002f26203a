#pragma once

#include <hdf5.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace recorder {

// Bounds that no recording of ours comes near; a file beyond them is refused, not trusted.
inline constexpr int kMaxChannels = 256;
inline constexpr double kMaxClockRateHz = 1e9;
inline constexpr std::uint64_t kMaxChunkBytes = 64u << 20;

// What is wrong with an open file's structure as a recording, checked before any of its data is
// read: the attributes the reader needs and their types, the datasets' types and ranks, and
// sizes that fit in `fileBytes`. nullopt when it is sound.
std::optional<std::string> structureFault(hid_t file, std::uint64_t fileBytes);

// A dataset of the layout: its rank, its element's type (by `check`), a size that fits in
// `fileBytes`, and a sane storage (in the file, unfiltered, chunks of a sane size).
using DatasetCheck =
    std::function<std::optional<std::string>(hid_t type, const std::array<hsize_t, 2> &dims)>;
std::optional<std::string> datasetFault(hid_t file, const char *name, int rank,
                                        std::uint64_t fileBytes, const DatasetCheck &check);

// A number attribute of an object as a double; NaN when it cannot be read.
double scalar(hid_t object, const char *name);
// The file's layout version: 1 where it says none.
double layoutVersion(hid_t file);

// The dimensions of a dataset's space when it has exactly `rank` of them.
std::optional<std::array<hsize_t, 2>> dimsOfRank(hid_t space, int rank);

// Whether `rows` rows of a dataset whose stored element has `elementBytes` fit in `fileBytes`.
bool fitsInFile(std::uint64_t rows, std::uint64_t elementBytes, std::uint64_t fileBytes);

} // namespace recorder
