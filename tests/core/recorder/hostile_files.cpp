/*
 * Damages recordings on disk for the tests, in two ways. The byte functions change the file
 * without HDF5, so checksums in it no longer fit the altered bytes. The others open the file
 * through HDF5 and replace or rewrite objects, which leaves valid metadata whose content is wrong,
 * so a reader has to notice the content itself. Trouble in making the damage is mostly reported as
 * a test failure, since the functions return no status.
 */
#include "hostile_files.h"

#include "h5_handle.h"
#include "h5_types.h"
#include "recording_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace hostile {

using namespace recorder;

namespace {

std::vector<char> bytesOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream is a temporary that closes at the end of the statement,
// so whoever opens the file next finds the bytes there.
void writeBytes(const std::string &path, const std::vector<char> &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// Reports a failure with EXPECT because ASSERT returns without a value, which a function with a
// result cannot do. After a failure the caller goes on with an invalid handle.
H5File openForWriting(const std::string &path)
{
    silenceH5Errors();
    H5File file(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT));
    EXPECT_TRUE(file.valid()) << "cannot alter " << path << ": " << lastH5Error();
    return file;
}

// Changes one row by reading the whole table, editing it in memory and writing it all back. Row
// must have the memory layout that type describes, as HDF5 copies straight into the vector. The
// edit is a plain function pointer and can capture nothing, which is why the value travels beside
// it.
template <typename Row>
void editRow(const std::string &path, const char *name, hid_t type, std::size_t row,
             void (*edit)(Row &, std::uint64_t), std::uint64_t value)
{
    const H5File file = openForWriting(path);
    const H5Dataset set(H5Dopen2(file.get(), name, H5P_DEFAULT));
    const H5Space space(H5Dget_space(set.get()));
    hsize_t rows = 0;
    // The call returns the rank, and rows has room for one dimension only, so this serves tables
    // of rank 1.
    ASSERT_EQ(H5Sget_simple_extent_dims(space.get(), &rows, nullptr), 1);
    ASSERT_LT(row, rows) << name << " has too few rows for the case";
    std::vector<Row> values(rows);
    ASSERT_GE(H5Dread(set.get(), type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0);
    edit(values[row], value);
    ASSERT_GE(H5Dwrite(set.get(), type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0);
}

} // namespace

// The bit counts from 0, the lowest, to 7. Bit 1 of the first byte of an HDF5 file turns 0x89 into
// 0x8B, and flipping it again restores it.
void flipBit(const std::string &path, std::size_t offset, int bit)
{
    std::vector<char> bytes = bytesOf(path);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = char(bytes[offset] ^ (1 << bit));
    writeBytes(path, bytes);
}

// Finds headers by their signature in the raw bytes, so n counts them in the order they lie in the
// file.
void flipInObjectHeader(const std::string &path, int n)
{
    const std::vector<char> bytes = bytesOf(path);
    const std::string text(bytes.begin(), bytes.end());
    std::size_t at = text.find("OHDR");
    // The search must stop at npos: adding 4 to it wraps around to 3, and the search would start
    // again near the beginning of the file.
    for (int i = 0; i < n && at != std::string::npos; ++i)
        at = text.find("OHDR", at + 4);
    ASSERT_NE(at, std::string::npos) << "object header " << n << " of " << path;
    // Past the signature, version and flags: inside what the header's checksum covers.
    flipBit(path, at + 8, 3);
}

void truncateTo(const std::string &path, std::size_t bytes)
{
    std::filesystem::resize_file(path, bytes);
}

void writeText(const std::string &path, const std::string &text)
{
    writeBytes(path, {text.begin(), text.end()});
}

// Creates the file anew and discards the recording that was at the path.
void writeOldFormatFile(const std::string &path)
{
    silenceH5Errors();
    const H5File file(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
    EXPECT_TRUE(file.valid()) << lastH5Error();
}

// Deletes the old link first, because HDF5 refuses to create an object under a name in use. No
// rows are written, so they read as the fill value.
void replaceDataset(const std::string &path, const char *name, long long type, int rank,
                    std::uint64_t rows, std::uint64_t columns, std::uint64_t chunkRows)
{
    const H5File file = openForWriting(path);
    H5Ldelete(file.get(), name, H5P_DEFAULT);
    // HDF5 looks at the first rank entries only. Rank 1 therefore ignores columns, for which
    // callers pass 0, and rank 3 repeats it as the third dimension.
    const std::array<hsize_t, 3> dims{rows, columns, columns};
    const std::array<hsize_t, 3> maxDims{H5S_UNLIMITED, columns, columns};
    const std::array<hsize_t, 3> chunk{chunkRows, columns, columns};
    const H5Space space(H5Screate_simple(rank, dims.data(), maxDims.data()));
    const H5Plist create(H5Pcreate(H5P_DATASET_CREATE));
    H5Pset_chunk(create.get(), rank, chunk.data());
    const H5Dataset set(H5Dcreate2(file.get(), name, hid_t(type), space.get(), H5P_DEFAULT,
                                   create.get(), H5P_DEFAULT));
    EXPECT_TRUE(set.valid()) << lastH5Error();
}

namespace {

// Puts a dataset of 16 rows in the place of the scans; the creation properties decide how it is
// stored. Both callers size their chunk or external file for the same 16 rows, so the number must
// change in all three places.
void replaceScans(const std::string &path, std::uint64_t columns, hid_t create)
{
    const H5File file = openForWriting(path);
    H5Ldelete(file.get(), layout::kScans, H5P_DEFAULT);
    const std::array<hsize_t, 2> dims{16, columns};
    const H5Space space(H5Screate_simple(2, dims.data(), nullptr));
    const H5Dataset set(H5Dcreate2(file.get(), layout::kScans, H5T_IEEE_F32LE, space.get(),
                                   H5P_DEFAULT, create, H5P_DEFAULT));
    EXPECT_TRUE(set.valid()) << lastH5Error();
}

} // namespace

void replaceScansCompressed(const std::string &path, std::uint64_t columns)
{
    const H5Plist create(H5Pcreate(H5P_DATASET_CREATE));
    const std::array<hsize_t, 2> chunk{16, columns};
    // HDF5 applies filters to chunks only, so a chunk shape has to be set for the compression.
    H5Pset_chunk(create.get(), 2, chunk.data());
    H5Pset_deflate(create.get(), 6);
    replaceScans(path, columns, create.get());
}

void replaceScansStoredIn(const std::string &path, const std::string &elsewhere,
                          std::uint64_t columns)
{
    const H5Plist create(H5Pcreate(H5P_DATASET_CREATE));
    // Reserves the other file from its start: for 3 columns, 16 * 3 * 4 = 192 bytes.
    H5Pset_external(create.get(), elsewhere.c_str(), 0, 16 * columns * sizeof(float));
    replaceScans(path, columns, create.get());
}

// Looks for an attribute of the root group first and otherwise removes the link of that name, so
// one function serves both kinds.
void removeObject(const std::string &path, const char *name)
{
    const H5File file = openForWriting(path);
    if (H5Aexists(file.get(), name) > 0)
        H5Adelete(file.get(), name);
    else
        H5Ldelete(file.get(), name, H5P_DEFAULT);
}

void claimRows(const std::string &path, const char *name, std::uint64_t rows)
{
    const H5File file = openForWriting(path);
    const H5Dataset set(H5Dopen2(file.get(), name, H5P_DEFAULT));
    const H5Space space(H5Dget_space(set.get()));
    // Room for a table of rank 1 as well as for the scans of rank 2. The present size is read
    // first so that the column count stays as it is.
    std::array<hsize_t, 2> dims{0, 0};
    H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr);
    dims[0] = rows;
    EXPECT_GE(H5Dset_extent(set.get(), dims.data()), 0) << lastH5Error();
}

// An attribute keeps its type and shape for life, so it is deleted and created again. A count of 1
// gives a scalar, a larger one a list that repeats the value.
void setNumberAttribute(const std::string &path, const char *name, double value, int count)
{
    const H5File file = openForWriting(path);
    H5Adelete(file.get(), name);
    const hsize_t n = hsize_t(count);
    const H5Space space(count == 1 ? H5Screate(H5S_SCALAR) : H5Screate_simple(1, &n, nullptr));
    const H5Attr attr(
        H5Acreate2(file.get(), name, H5T_NATIVE_DOUBLE, space.get(), H5P_DEFAULT, H5P_DEFAULT));
    const std::vector<double> values(std::size_t(count), value);
    EXPECT_GE(H5Awrite(attr.get(), H5T_NATIVE_DOUBLE, values.data()), 0) << lastH5Error();
}

void setTextAttribute(const std::string &path, const char *name, const std::string &text)
{
    const H5File file = openForWriting(path);
    H5Adelete(file.get(), name);
    const H5Type type = utf8StringType();
    const H5Space space(H5Screate(H5S_SCALAR));
    const H5Attr attr(
        H5Acreate2(file.get(), name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT));
    const char *value = text.c_str();
    // Takes the address of the pointer, not the text itself, as HDF5 expects for strings of
    // variable length.
    EXPECT_GE(H5Awrite(attr.get(), type.get(), &value), 0) << lastH5Error();
}

void setReadField(const std::string &path, std::size_t row, ReadField field, std::uint64_t value)
{
    const H5Type type = readRowType();
    // The plus turns each lambda into a function pointer. Without it the two branches would have
    // different closure types with no common one.
    const auto edit = field == ReadField::Row
                          ? +[](layout::ReadRow &r, std::uint64_t v) { r.row = v; }
                          : +[](layout::ReadRow &r, std::uint64_t v) { r.firstScan = v; };
    editRow<layout::ReadRow>(path, layout::kReads, type.get(), row, edit, value);
}

void setGapRow(const std::string &path, std::size_t row, std::uint64_t scanRow)
{
    const H5Type type = gapRowType();
    editRow<layout::GapRow>(
        path, layout::kGaps, type.get(), row,
        +[](layout::GapRow &g, std::uint64_t v) { g.row = v; }, scanRow);
}

void setInexactChannel(const std::string &path, std::size_t row, std::uint32_t channel)
{
    const H5Type type = inexactRowType();
    // The channel passes through the 64-bit value that editRow takes and is narrowed again, which
    // loses nothing because it began as 32 bits.
    editRow<layout::InexactRow>(
        path, layout::kInexact, type.get(), row,
        +[](layout::InexactRow &r, std::uint64_t v) { r.channel = std::uint32_t(v); }, channel);
}

} // namespace hostile
