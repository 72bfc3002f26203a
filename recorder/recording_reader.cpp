/*
 * Reads a recording from its HDF5 file, also while it is still being written. open() must succeed
 * first: it keeps the file and scan dataset handles and the channel count that the other methods
 * use. Only open() leaves an error text; the others answer a failure with an empty result or zero
 * rows.
 */
#include "recording_reader.h"

#include "h5_types.h"

#include <array>

namespace recorder {

bool RecordingReader::fail(const std::string &what)
{
    // Read before any other HDF5 call, as most of them clear the library's error stack.
    const std::string stack = lastH5Error();
    error_ = stack.empty() ? what : what + ": " + systemReason(stack);
    return false;
}

bool RecordingReader::open(const std::string &path)
{
    silenceH5Errors();
    // The SWMR flag lets this reader open a file that a writer still holds open in that mode.
    file_ = H5File(H5Fopen(path.c_str(), H5F_ACC_RDONLY | H5F_ACC_SWMR_READ, H5P_DEFAULT));
    if (!file_.valid())
        return fail("cannot open " + path + " as a recording");
    scans_ = H5Dataset(H5Dopen2(file_.get(), layout::kScans, H5P_DEFAULT));
    const std::vector<double> rate = numberAttribute(layout::kClockRate);
    const std::vector<double> channels = numberAttribute(layout::kChannelCount);
    // Rate and channel count must each be a single number, as only the first element is used
    // below.
    if (!scans_.valid() || rate.size() != 1 || channels.size() != 1)
        return fail(path + " is not a recording");
    clockRateHz_ = rate[0];
    channels_ = int(channels[0]);
    return true;
}

std::uint64_t RecordingReader::scanRows() const
{
    // Without the refresh the dataset would keep the size it had when last looked at, and rows a
    // writer has added since would not be counted.
    H5Drefresh(scans_.get());
    const H5Space space(H5Dget_space(scans_.get()));
    std::array<hsize_t, 2> dims{0, 0};
    if (H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr) != 2)
        return 0;
    return dims[0];
}

std::vector<double> RecordingReader::numberAttribute(const char *name) const
{
    const H5Attr attr(H5Aopen(file_.get(), name, H5P_DEFAULT));
    if (!attr.valid())
        return {};
    const H5Space space(H5Aget_space(attr.get()));
    // The count is negative on an error, which then gives an empty vector. HDF5 converts the
    // stored number type to double while reading.
    const hssize_t count = H5Sget_simple_extent_npoints(space.get());
    std::vector<double> values(std::size_t(count > 0 ? count : 0));
    if (H5Aread(attr.get(), H5T_NATIVE_DOUBLE, values.data()) < 0)
        return {};
    return values;
}

std::string RecordingReader::textAttribute(const char *name) const
{
    const H5Attr attr(H5Aopen(file_.get(), name, H5P_DEFAULT));
    const H5Type type = utf8StringType();
    char *value = nullptr;
    if (!attr.valid() || H5Aread(attr.get(), type.get(), &value) < 0 || !value)
        return {};
    std::string text = value;
    // HDF5 allocated the string, so HDF5 has to free it, after the copy is made.
    H5free_memory(value);
    return text;
}

// Returns the values scan by scan: with 3 channels, channel 1 of the third scan is element 2 * 3 +
// 1 = 7. Rows past the dataset's size make the read fail, and that size is as of the last refresh,
// so call scanRows() first to reach newly written rows. A count of zero also gives an empty
// vector.
std::vector<float> RecordingReader::scans(std::uint64_t first, std::uint64_t count) const
{
    const std::array<hsize_t, 2> start{first, 0};
    const std::array<hsize_t, 2> size{count, hsize_t(channels_)};
    std::vector<float> values(std::size_t(count) * std::size_t(channels_));
    if (count == 0)
        return values;
    const H5Space fileSpace(H5Dget_space(scans_.get()));
    const H5Space memSpace(H5Screate_simple(2, size.data(), nullptr));
    if (H5Sselect_hyperslab(fileSpace.get(), H5S_SELECT_SET, start.data(), nullptr, size.data(),
                            nullptr) < 0 ||
        H5Dread(scans_.get(), H5T_NATIVE_FLOAT, memSpace.get(), fileSpace.get(), H5P_DEFAULT,
                values.data()) < 0)
        return {};
    return values;
}

// Loads a whole one-dimensional table. The type must describe Row's layout in memory, because HDF5
// writes straight into the vector. A missing table looks the same as an empty one.
template <typename Row> std::vector<Row> RecordingReader::table(const char *name, hid_t type) const
{
    const H5Dataset set(H5Dopen2(file_.get(), name, H5P_DEFAULT));
    if (!set.valid())
        return {};
    const H5Space space(H5Dget_space(set.get()));
    hsize_t rows = 0;
    if (H5Sget_simple_extent_dims(space.get(), &rows, nullptr) != 1)
        return {};
    std::vector<Row> values(rows);
    if (rows && H5Dread(set.get(), type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0)
        return {};
    return values;
}

std::vector<layout::ReadRow> RecordingReader::reads() const
{
    // Held in a variable so that the type stays open until table() has finished reading with it.
    const H5Type type = readRowType();
    return table<layout::ReadRow>(layout::kReads, type.get());
}

std::vector<layout::GapRow> RecordingReader::gaps() const
{
    const H5Type type = gapRowType();
    return table<layout::GapRow>(layout::kGaps, type.get());
}

std::vector<layout::InexactRow> RecordingReader::inexact() const
{
    const H5Type type = inexactRowType();
    return table<layout::InexactRow>(layout::kInexact, type.get());
}

} // namespace recorder
