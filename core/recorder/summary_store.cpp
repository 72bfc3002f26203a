/*
 * Keeps a summary's whole entries in one of two places: the datasets of an HDF5 file, or one
 * temporary file per level filled from a SummaryBuilder. The first is opened, then refreshed as
 * the file grows, and its entry counts change with the refresh. The second needs create() before
 * add() and read(), which index its descriptors by level. In both, levels count from 0 and entries
 * lie one after another at a fixed size.
 */
#include "summary_store.h"

#include "recording_structure.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace recorder {

namespace {

std::size_t rowFloats(int channels)
{
    return std::size_t(channels) * layout::kSummaryValues;
}

// An unnamed file in `folder`: created, then unlinked at once.
int anonymousFile(const std::string &folder)
{
    // mkstemp writes the real name over the X's in place, so the string must be writable, and
    // unlink then finds the right path in it.
    std::string name = folder + "/summary-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

} // namespace

// A variable set to an empty string counts as unset. The result is an empty string when even the
// system's temporary folder cannot be found.
std::string cacheFolder()
{
    namespace fs = std::filesystem;
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    const char *home = std::getenv("HOME");
    const fs::path base = xdg && *xdg     ? fs::path(xdg)
                          : home && *home ? fs::path(home) / ".cache"
                                          : fs::path();
    std::error_code ec;
    if (!base.empty()) {
        const fs::path folder = base / "ring-etest";
        // The outcome is judged by is_directory below, since create_directories also returns false
        // when the folder already exists.
        fs::create_directories(folder, ec);
        if (fs::is_directory(folder, ec))
            return folder.string();
    }
    return fs::temp_directory_path(ec).string();
}

bool FileSummary::open(hid_t file, int channels, const std::vector<std::uint64_t> &entries)
{
    channels_ = channels;
    levels_.clear();
    for (std::size_t l = 0; l < entries.size(); ++l) {
        // Datasets are numbered from 1, levels here from 0.
        levels_.emplace_back(
            H5Dopen2(file, layout::summaryLevelName(int(l) + 1).c_str(), H5P_DEFAULT));
        if (!levels_.back().valid())
            return false;
    }
    entries_ = entries;
    return true;
}

// H5Drefresh drops the cached metadata of the dataset, so an extent that another process has
// flushed becomes visible. The new row count is taken over after the width and the file's size
// have been found to allow it.
bool FileSummary::refresh(std::uint64_t fileBytes)
{
    for (std::size_t l = 0; l < levels_.size(); ++l) {
        if (H5Drefresh(levels_[l].get()) < 0)
            return false;
        const H5Space space(H5Dget_space(levels_[l].get()));
        const auto dims = dimsOfRank(space.get(), 2);
        if (!dims || (*dims)[1] != rowFloats(channels_) ||
            !fitsInFile((*dims)[0], 4 * rowFloats(channels_), fileBytes))
            return false;
        entries_[l] = (*dims)[0];
    }
    return true;
}

bool FileSummary::read(int level, std::uint64_t first, std::uint64_t count, float *out)
{
    if (count == 0)
        return true;
    const H5Dataset &set = levels_[std::size_t(level)];
    const std::array<hsize_t, 2> start{first, 0};
    // The same size serves as selection in the file and as shape in memory, so the rows land in
    // `out` without holes.
    const std::array<hsize_t, 2> size{count, rowFloats(channels_)};
    const H5Space fileSpace(H5Dget_space(set.get()));
    const H5Space memSpace(H5Screate_simple(2, size.data(), nullptr));
    return H5Sselect_hyperslab(fileSpace.get(), H5S_SELECT_SET, start.data(), nullptr, size.data(),
                               nullptr) >= 0 &&
           H5Dread(set.get(), H5T_NATIVE_FLOAT, memSpace.get(), fileSpace.get(), H5P_DEFAULT,
                   out) >= 0;
}

BuiltSummary::BuiltSummary(int channels, SummaryShape shape) : builder_(channels, shape) {}

BuiltSummary::~BuiltSummary()
{
    for (const int fd : files_)
        ::close(fd);
}

bool BuiltSummary::create(std::string &error)
{
    const std::string folder = cacheFolder();
    for (int l = 0; l < builder_.shape().levels; ++l) {
        const int fd = anonymousFile(folder);
        if (fd < 0) {
            error = "cannot create a temporary file in " + folder + ": " + std::strerror(errno);
            return false;
        }
        // Stored at once, so the destructor also closes the files made before a later one fails.
        files_.push_back(fd);
    }
    return true;
}

bool BuiltSummary::add(std::uint64_t firstScan, std::span<const float> samples, std::uint64_t rows)
{
    builder_.add(firstScan, samples, rows);
    const std::size_t bytesPerEntry = 4 * rowFloats(builder_.channels());
    for (int l = 0; l < builder_.shape().levels; ++l) {
        const std::vector<float> &done = builder_.completed(l);
        const std::uint64_t rowsDone = builder_.completedRows(l);
        // entries() already includes the batch waiting to be written: with 10 handed out and 3 of
        // them in this batch, it goes to entry 7.
        const off_t at = off_t((builder_.entries(l) - rowsDone) * bytesPerEntry);
        const std::size_t bytes = done.size() * sizeof(float);
        if (bytes > 0 && ::pwrite(files_[std::size_t(l)], done.data(), bytes, at) != ssize_t(bytes))
            return false;
    }
    builder_.clearCompleted();
    return true;
}

bool BuiltSummary::read(int level, std::uint64_t first, std::uint64_t count, float *out)
{
    const std::size_t bytesPerEntry = 4 * rowFloats(builder_.channels());
    const std::size_t bytes = std::size_t(count) * bytesPerEntry;
    // A short read is a failure too, so asking for entries past those written gives false.
    return ::pread(files_[std::size_t(level)], out, bytes, off_t(first * bytesPerEntry)) ==
           ssize_t(bytes);
}

} // namespace recorder
