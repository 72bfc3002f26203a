#pragma once

#include "h5_handle.h"
#include "summary_builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace recorder {

// The whole entries of a summary's levels, wherever they are kept. An entry is
// channels x kSummaryValues floats.
class SummaryStore {
public:
    virtual ~SummaryStore() = default;
    virtual std::uint64_t entries(int level) const = 0;
    // Entries [first, first + count) of `level`, all stored; false on a fault.
    virtual bool read(int level, std::uint64_t first, std::uint64_t count, float *out) = 0;
};

// The summary a recording holds (layout 2), read through its datasets.
class FileSummary : public SummaryStore {
public:
    // `entries` per level as the checked structure gave them.
    bool open(hid_t file, int channels, const std::vector<std::uint64_t> &entries);
    // Sees entries flushed since; false on a fault.
    bool refresh(std::uint64_t fileBytes);
    std::uint64_t entries(int level) const override { return entries_[std::size_t(level)]; }
    bool read(int level, std::uint64_t first, std::uint64_t count, float *out) override;

private:
    int channels_ = 0;
    std::vector<H5Dataset> levels_;
    std::vector<std::uint64_t> entries_;
};

// A summary built from the scans (a version 1 recording), kept in unnamed temporary files in
// the cache folder: they vanish when closed, also when the process dies, and hold what memory
// could not.
class BuiltSummary : public SummaryStore {
public:
    BuiltSummary(int channels, SummaryShape shape = {});
    ~BuiltSummary() override;
    BuiltSummary(const BuiltSummary &) = delete;
    BuiltSummary &operator=(const BuiltSummary &) = delete;

    // Creates the files; false with `error` on a fault.
    bool create(std::string &error);
    // Scans in stream order, as SummaryBuilder::add.
    bool add(std::uint64_t firstScan, std::span<const float> samples, std::uint64_t rows);
    std::uint64_t entries(int level) const override { return builder_.entries(level); }
    bool read(int level, std::uint64_t first, std::uint64_t count, float *out) override;

private:
    SummaryBuilder builder_;
    std::vector<int> files_;
};

// The folder for the program's temporary files: $XDG_CACHE_HOME/ring-etest, else
// ~/.cache/ring-etest, else the system's temporary folder.
std::string cacheFolder();

} // namespace recorder
