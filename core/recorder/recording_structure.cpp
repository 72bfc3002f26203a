/*
 * Decides whether an open HDF5 file has the structure of a recording before its rows are read.
 * structureFault goes through the root attributes, then /scans and the tables, then the summary,
 * and stops at the first fault. The order matters: the channel count is vetted as an attribute
 * before it is used to judge the width of /scans. datasetFault does the work that datasets have in
 * common and takes the test of type and columns as a callback. A fault is a sentence fragment
 * without the file's name; an empty optional means the check passed.
 */
#include "recording_structure.h"

#include "h5_handle.h"
#include "recording_layout.h"
#include "summary_structure.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace recorder {

namespace {

using Fault = std::optional<std::string>;

// A column that a table must have. It is looked up by name, so further columns or another order do
// not matter.
struct Member {
    const char *name;
    H5T_class_t type;
};

// The words complete a message after "is" or "column of", so they carry their own article.
const char *className(H5T_class_t c)
{
    switch (c) {
    case H5T_INTEGER:
        return "an integer";
    case H5T_FLOAT:
        return "a float";
    case H5T_STRING:
        return "a string";
    case H5T_COMPOUND:
        return "a table";
    case H5T_ENUM:
        return "an enumeration";
    default:
        return "of another type";
    }
}

// %g keeps six significant digits, so 2500000 comes out as 2.5e+06 and a NaN as text; 32
// characters hold the longest result.
std::string shortNumber(double x)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%g", x);
    return text.data();
}

// Both classes pass because HDF5 converts either one to a double when scalar reads it.
bool isNumber(H5T_class_t c)
{
    return c == H5T_INTEGER || c == H5T_FLOAT;
}

// An attribute of the root: absent (when not `required`), or of `type` with `values` values.
Fault attributeFault(hid_t file, const char *name, bool (*typeOk)(H5T_class_t),
                     const char *expected, hssize_t values, bool required)
{
    // The answer has three values: negative for a failed lookup, zero for absent, positive for
    // present. Only a plain zero may excuse an optional attribute.
    const htri_t exists = H5Aexists(file, name);
    if (exists < 0)
        return "its attributes cannot be read";
    if (exists == 0)
        return required ? Fault("it has no attribute " + std::string(name)) : std::nullopt;
    const H5Attr attr(H5Aopen(file, name, H5P_DEFAULT));
    const H5Type type(H5Aget_type(attr.get()));
    const H5Space space(H5Aget_space(attr.get()));
    if (!attr.valid() || !type.valid() || !space.valid())
        return "its attribute " + std::string(name) + " cannot be read";
    if (!typeOk(H5Tget_class(type.get())))
        return "its attribute " + std::string(name) + " is " + className(H5Tget_class(type.get())) +
               ", " + expected + " is expected";
    // This counts elements over all dimensions, so a scalar and an array of one both give 1. An
    // empty space gives 0 and a failed call a negative number, and both are refused as a wrong
    // count.
    if (H5Sget_simple_extent_npoints(space.get()) != values)
        return "its attribute " + std::string(name) + " holds " +
               std::to_string(H5Sget_simple_extent_npoints(space.get())) + " values, " +
               std::to_string(values) + " expected";
    return std::nullopt;
}

// By default it checks for one optional value; callers name the exceptions.
Fault numberFault(hid_t file, const char *name, hssize_t values = 1, bool required = false)
{
    return attributeFault(file, name, isNumber, "a number", values, required);
}

Fault textFault(hid_t file, const char *name)
{
    return attributeFault(
        file, name, [](H5T_class_t c) { return c == H5T_STRING; }, "a string", 1, false);
}

} // namespace

// The attribute must already have passed numberFault with one value: H5Aread writes as many values
// as the attribute holds, and there is room for one here. NaN on failure makes every ordered
// comparison false, which the range checks rely on.
double scalar(hid_t file, const char *name)
{
    const H5Attr attr(H5Aopen(file, name, H5P_DEFAULT));
    double value = NAN;
    if (H5Aread(attr.get(), H5T_NATIVE_DOUBLE, &value) < 0)
        return NAN;
    return value;
}

namespace {

// Types and counts are checked before the first value is read, as scalar requires. Only the clock
// rate and the channel count must be present.
Fault attributesFault(hid_t file)
{
    using namespace layout;
    for (const char *name : {kClockRate, kChannelCount})
        if (Fault f = numberFault(file, name, 1, true))
            return f;
    for (const char *name : {kRequestedRate, kScansPerRead, kLayoutVersionAttr, kInexactLimit})
        if (Fault f = numberFault(file, name))
            return f;
    if (Fault f = numberFault(file, kRangeVolts, 2))
        return f;
    for (const char *name : {kConfigBlock, kLibraryFile, kStartTime, kProgramVersion})
        if (Fault f = textFault(file, name))
            return f;
    // The test is written as a negated range so that NaN is refused too: "rate <= 0 || rate >
    // kMaxClockRateHz" would let it through.
    const double rate = scalar(file, kClockRate);
    if (!(rate > 0 && rate <= kMaxClockRateHz))
        return "its clock rate " + shortNumber(rate) + " Hz cannot be";
    // Whole numbers only, since later code casts this to an integer: 8.5 would otherwise pass as 8
    // channels. 256 is still accepted, 257 is not.
    const double channels = scalar(file, kChannelCount);
    if (!(channels >= 1 && channels <= kMaxChannels && channels == std::floor(channels)))
        return "its channel count " + shortNumber(channels) + " cannot be";
    for (const char *name : {kStartUnixMs, kStartUtcOffset})
        if (Fault f = numberFault(file, name))
            return f;
    if (Fault f = numberFault(file, kViewSpan, 2))
        return f;
    // A file without the attribute yields the oldest version here and so passes; a fractional
    // version such as 1.5 does not.
    const double version = layoutVersion(file);
    if (!(version >= kOldestLayoutVersion && version <= kLayoutVersion &&
          version == std::floor(version)))
        return "its layout version " + shortNumber(version) + " is not one this program reads (" +
               std::to_string(kOldestLayoutVersion) + " to " + std::to_string(kLayoutVersion) + ")";
    return std::nullopt;
}

// How a dataset is stored: in the file itself, unfiltered (the recorder writes no other way), in
// chunks of a sane size. Data in other files would export what those files hold, and a filter
// may load a plugin that the file names.
Fault storageFault(hid_t set, int rank, std::uint64_t elementBytes, const std::string &name)
{
    const H5Plist create(H5Dget_create_plist(set));
    if (!create.valid())
        return "/" + name + " cannot be read";
    const H5D_layout_t layout = H5Pget_layout(create.get());
    if (layout != H5D_CHUNKED && layout != H5D_CONTIGUOUS && layout != H5D_COMPACT)
        return "/" + name + " is stored in other files";
    // A contiguous dataset can still keep its bytes in external files, so the layout class alone
    // does not settle it.
    if (H5Pget_external_count(create.get()) != 0)
        return "/" + name + " is stored in other files";
    if (H5Pget_nfilters(create.get()) != 0)
        return "/" + name + " is compressed or filtered, which the recorder never does";
    if (layout != H5D_CHUNKED)
        return std::nullopt;
    // Sized for the highest rank HDF5 allows, whatever rank the caller asks for.
    std::array<hsize_t, H5S_MAX_RANK> chunk{};
    if (H5Pget_chunk(create.get(), rank, chunk.data()) != rank)
        return "/" + name + " has chunks of another rank";
    std::uint64_t elements = 1;
    // Each side is bounded before it is multiplied: two sides of at most 2^26 give at most 2^52,
    // which cannot overflow 64 bits.
    for (int d = 0; d < rank; ++d) {
        if (chunk[std::size_t(d)] == 0 || chunk[std::size_t(d)] > kMaxChunkBytes)
            return "/" + name + " has chunks of an impossible size";
        elements *= chunk[std::size_t(d)];
    }
    // Dividing the limit avoids a second product that could overflow. With 4-byte floats a chunk
    // may hold 16777216 elements. elementBytes is not zero here, as datasetFault has refused that.
    if (elements > kMaxChunkBytes / elementBytes)
        return "/" + name + " has chunks of an impossible size";
    return std::nullopt;
}

Fault membersFault(hid_t type, const std::vector<Member> &members, const std::string &name)
{
    if (H5Tget_class(type) != H5T_COMPOUND)
        return "/" + name + " is " + className(H5Tget_class(type)) + ", a table is expected";
    for (const Member &m : members) {
        // A missing column gives a negative index, which becomes H5T_NO_CLASS and matches no
        // expected class.
        const int index = H5Tget_member_index(type, m.name);
        const H5T_class_t c = index < 0 ? H5T_NO_CLASS : H5Tget_member_class(type, unsigned(index));
        // An integer column may stand in for a float one, since HDF5 converts it on reading; the
        // reverse is refused, and so is a plain integer in place of an enumeration.
        const bool ok = c == m.type || (m.type == H5T_FLOAT && c == H5T_INTEGER);
        if (!ok)
            return "/" + name + " has no " + m.name + " column of " + className(m.type);
    }
    return std::nullopt;
}

// The tables of the layout and the columns a reader needs. Gaps and inexact samples are optional
// to a reader of the scans, and checked when there.
struct Table {
    const char *name;
    bool required;
    std::vector<Member> columns;
};

// The list is built on the first call and shared by reference afterwards.
const std::vector<Table> &tables()
{
    static const std::vector<Table> list{
        {layout::kReads,
         true,
         {{"row", H5T_INTEGER},
          {"first_scan", H5T_INTEGER},
          {"scans", H5T_INTEGER},
          {"code", H5T_INTEGER},
          {"seconds", H5T_FLOAT},
          {"inexact", H5T_INTEGER}}},
        {layout::kGaps,
         false,
         {{"first_scan", H5T_INTEGER},
          {"count", H5T_INTEGER},
          {"row", H5T_INTEGER},
          {"seconds", H5T_FLOAT},
          {"cause", H5T_ENUM},
          {"exact", H5T_INTEGER}}},
        {layout::kInexact,
         false,
         {{"row", H5T_INTEGER}, {"channel", H5T_INTEGER}, {"value", H5T_FLOAT}}},
    };
    return list;
}

// Relies on attributesFault having passed: the channel count is then a whole number from 1 to 256,
// so the cast is exact.
Fault scansFault(hid_t file, std::uint64_t fileBytes)
{
    const auto channels = static_cast<hsize_t>(scalar(file, layout::kChannelCount));
    return datasetFault(file, layout::kScans, 2, fileBytes,
                        [channels](hid_t type, const std::array<hsize_t, 2> &dims) -> Fault {
                            if (H5Tget_class(type) != H5T_FLOAT)
                                return "/scans is " + std::string(className(H5Tget_class(type))) +
                                       ", floats are expected";
                            if (dims[1] != channels)
                                return "/scans has " + std::to_string(dims[1]) + " columns for " +
                                       std::to_string(channels) + " channels";
                            return std::nullopt;
                        });
}

Fault datasetsFault(hid_t file, std::uint64_t fileBytes)
{
    if (Fault f = scansFault(file, fileBytes))
        return f;
    for (const Table &t : tables()) {
        // An optional table that is absent is skipped. A required one goes on to datasetFault,
        // which reports that it cannot be read.
        if (!t.required && H5Lexists(file, t.name, H5P_DEFAULT) <= 0)
            continue;
        const auto columns = [&t](hid_t type, const std::array<hsize_t, 2> &) {
            return membersFault(type, t.columns, t.name);
        };
        if (Fault f = datasetFault(file, t.name, 1, fileBytes, columns))
            return f;
    }
    return std::nullopt;
}

} // namespace

// A dataset of the layout: its rank, its element's type, and a size that fits in the file.
std::optional<std::string> datasetFault(hid_t file, const char *name, int rank,
                                        std::uint64_t fileBytes, const DatasetCheck &check)
{
    const std::string what = std::string("/") + name;
    const H5Dataset set(H5Dopen2(file, name, H5P_DEFAULT));
    const H5Type type(set.valid() ? H5Dget_type(set.get()) : H5I_INVALID_HID);
    const H5Space space(set.valid() ? H5Dget_space(set.get()) : H5I_INVALID_HID);
    if (!set.valid() || !type.valid() || !space.valid())
        return what + " cannot be read";
    const auto dims = dimsOfRank(space.get(), rank);
    if (!dims)
        return what + " is not of rank " + std::to_string(rank);
    // The type and columns are judged before the size, so for /scans the column count used below
    // is already tied to the channel count.
    if (Fault f = check(type.get(), *dims))
        return f;
    const std::uint64_t elementBytes = H5Tget_size(type.get());
    // A row of /scans with 8 channels of 4-byte floats takes 32 bytes, so a file of 1 MiB can hold
    // at most 32768 of them. The bound suits unfiltered data only, which storageFault then insists
    // on.
    const std::uint64_t rowBytes = elementBytes * (rank == 2 ? (*dims)[1] : 1);
    if (elementBytes == 0 || !fitsInFile((*dims)[0], rowBytes, fileBytes))
        return what + " claims " + std::to_string((*dims)[0]) + " rows, more than the file's " +
               std::to_string(fileBytes) + " bytes hold";
    return storageFault(set.get(), rank, elementBytes, name);
}

// `rank` must be 1 or 2, as there is room for two dimensions; for rank 1 the second stays 0.
std::optional<std::array<hsize_t, 2>> dimsOfRank(hid_t space, int rank)
{
    // The rank first: the dimensions are written for as many as the file claims.
    if (space < 0 || H5Sget_simple_extent_type(space) != H5S_SIMPLE ||
        H5Sget_simple_extent_ndims(space) != rank)
        return std::nullopt;
    std::array<hsize_t, 2> dims{0, 0};
    if (H5Sget_simple_extent_dims(space, dims.data(), nullptr) != rank)
        return std::nullopt;
    return dims;
}

// Division keeps a huge row count from overflowing a product: with 100 bytes and 40 per element, 2
// rows fit and 3 do not. Elements of no size fit only when there are no rows.
bool fitsInFile(std::uint64_t rows, std::uint64_t elementBytes, std::uint64_t fileBytes)
{
    return elementBytes == 0 ? rows == 0 : rows <= fileBytes / elementBytes;
}

double layoutVersion(hid_t file)
{
    return H5Aexists(file, layout::kLayoutVersionAttr) > 0
               ? scalar(file, layout::kLayoutVersionAttr)
               : double(layout::kOldestLayoutVersion);
}

std::optional<std::string> structureFault(hid_t file, std::uint64_t fileBytes)
{
    if (Fault f = attributesFault(file))
        return f;
    if (Fault f = datasetsFault(file, fileBytes))
        return f;
    // From version 2 on the summary is mandatory; an older file is checked for it only when it
    // carries one. The null pointer says that the layout found is not wanted here.
    if (layoutVersion(file) >= 2 || H5Lexists(file, layout::kSummary, H5P_DEFAULT) > 0)
        return summaryFault(file, int(scalar(file, layout::kChannelCount)), fileBytes, nullptr);
    return std::nullopt;
}

} // namespace recorder
