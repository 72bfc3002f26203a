#include "recording_reader.h"

#include "h5_types.h"
#include "recording_structure.h"
#include "table_order.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace recorder {

namespace {

// A metadata block whose checksum is wrong is read again, in case the writer was caught halfway,
// sleeping twice as long before each try: the library's 100 tries for a single-writer reader
// never end on a corrupt file. 20 tries wait about a millisecond in all, far longer than a
// writer's write of a block takes to land.
constexpr unsigned kMetadataReadAttempts = 20;

// More values in an attribute of numbers is not a recording's.
constexpr hssize_t kMaxAttributeValues = 16;

// HDF5's signature, at the start of the file: a recording has no user block before it.
constexpr char kSignature[] = "\x89HDF\r\n\x1a\n";

// What is wrong with the file's first bytes for a recording. The recorder writes the newest
// format (single-writer/multiple-reader mode needs it), in which every piece of metadata the
// reader touches has a checksum; an older format's have none, and go to the library unchecked.
std::optional<std::string> headFault(const std::string &path)
{
    std::array<char, 9> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(head.data(), head.size()) ||
        !std::equal(head.begin(), head.begin() + 8, kSignature))
        return "not an HDF5 file";
    if (static_cast<unsigned char>(head[8]) < 2)
        return "an HDF5 file of an older format than the recorder writes";
    return std::nullopt;
}

std::string oneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

herr_t keepInnermost(unsigned, const H5E_error2_t *error, void *data)
{
    if (error->desc && *error->desc)
        *static_cast<std::string *>(data) = error->desc;
    return 0;
}

// The library's innermost reason for the last failure ("incorrect metadata checksum ..."), and
// a clean stack for the next call.
std::string innermostH5Error()
{
    std::string reason;
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, keepInnermost, &reason);
    H5Eclear2(H5E_DEFAULT);
    return reason;
}

} // namespace

bool RecordingReader::fail(const std::string &what)
{
    const std::string reason = innermostH5Error();
    if (error_.empty())
        error_ = oneLine(reason.empty() ? what : what + " (" + reason + ")");
    return false;
}

std::uint64_t RecordingReader::fileBytes() const
{
    // A single-writer/multiple-reader reader keeps the size the file had when it was opened;
    // the file itself says how far it has grown since.
    hsize_t size = 0;
    if (H5Fget_filesize(file_.get(), &size) < 0)
        size = 0;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && std::uint64_t(st.st_size) > size)
        return std::uint64_t(st.st_size);
    return size;
}

bool RecordingReader::open(const std::string &path)
{
    silenceH5Errors();
    scans_.reset();
    file_.reset();
    path_ = path;
    error_.clear();
    struct stat st {};
    // Opening a pipe would wait for a writer; a folder or a device is no recording either.
    if (::stat(path.c_str(), &st) != 0)
        return fail("cannot open " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return fail(path + " is not a recording: not a regular file");
    if (const auto fault = headFault(path))
        return fail(path + " is not a recording: " + *fault);
    const H5Plist access(H5Pcreate(H5P_FILE_ACCESS));
    H5Pset_metadata_read_attempts(access.get(), kMetadataReadAttempts);
    file_ = H5File(H5Fopen(path.c_str(), H5F_ACC_RDONLY | H5F_ACC_SWMR_READ, access.get()));
    if (!file_.valid())
        return fail(path + " is not a recording: not a readable HDF5 file");
    if (const auto fault = structureFault(file_.get(), fileBytes()))
        return fail(path + " is not a recording: " + *fault);
    scans_ = H5Dataset(H5Dopen2(file_.get(), layout::kScans, H5P_DEFAULT));
    const std::vector<double> rate = numberAttribute(layout::kClockRate);
    const std::vector<double> channels = numberAttribute(layout::kChannelCount);
    if (!scans_.valid() || rate.size() != 1 || channels.size() != 1)
        return fail(path + " is not a recording: it cannot be read");
    clockRateHz_ = rate[0];
    channels_ = int(channels[0]);
    return true;
}

void RecordingReader::close()
{
    scans_.reset();
    file_.reset();
}

std::uint64_t RecordingReader::scanRows()
{
    if (!scans_.valid())
        return 0;
    H5Drefresh(scans_.get());
    const H5Space space(H5Dget_space(scans_.get()));
    const auto dims = dimsOfRank(space.get(), 2);
    if (!dims || (*dims)[1] != hsize_t(channels_)) {
        fail(path_ + " is not a recording: /scans changed its shape");
        return 0;
    }
    if (!fitsInFile((*dims)[0], sizeof(float) * (*dims)[1], fileBytes())) {
        fail(path_ + " is not a recording: /scans claims more rows than the file holds");
        return 0;
    }
    return (*dims)[0];
}

std::vector<double> RecordingReader::numberAttribute(const char *name) const
{
    const H5Attr attr(H5Aopen(file_.get(), name, H5P_DEFAULT));
    if (!attr.valid())
        return {};
    const H5Space space(H5Aget_space(attr.get()));
    const hssize_t count = H5Sget_simple_extent_npoints(space.get());
    if (count <= 0 || count > kMaxAttributeValues)
        return {};
    std::vector<double> values(static_cast<std::size_t>(count));
    if (H5Aread(attr.get(), H5T_NATIVE_DOUBLE, values.data()) < 0)
        return {};
    return values;
}

std::vector<float> RecordingReader::scans(std::uint64_t first, std::uint64_t count)
{
    if (count == 0)
        return {};
    const std::uint64_t rows = scanRows();
    if (first > rows || count > rows - first) {
        fail(path_ + ": rows " + std::to_string(first) + " to " + std::to_string(first + count) +
             " are not in /scans");
        return {};
    }
    const std::array<hsize_t, 2> start{first, 0};
    const std::array<hsize_t, 2> size{count, hsize_t(channels_)};
    std::vector<float> values(std::size_t(count) * std::size_t(channels_));
    const H5Space fileSpace(H5Dget_space(scans_.get()));
    const H5Space memSpace(H5Screate_simple(2, size.data(), nullptr));
    if (H5Sselect_hyperslab(fileSpace.get(), H5S_SELECT_SET, start.data(), nullptr, size.data(),
                            nullptr) < 0 ||
        H5Dread(scans_.get(), H5T_NATIVE_FLOAT, memSpace.get(), fileSpace.get(), H5P_DEFAULT,
                values.data()) < 0) {
        fail("cannot read the scans of " + path_);
        return {};
    }
    return values;
}

template <typename Row> std::vector<Row> RecordingReader::table(const char *name, hid_t type)
{
    if (!file_.valid() || H5Lexists(file_.get(), name, H5P_DEFAULT) <= 0)
        return {};
    const H5Dataset set(H5Dopen2(file_.get(), name, H5P_DEFAULT));
    // What a writer flushed since: the library would give its cached header.
    if (set.valid())
        H5Drefresh(set.get());
    const H5Space space(set.valid() ? H5Dget_space(set.get()) : H5I_INVALID_HID);
    const H5Type stored(set.valid() ? H5Dget_type(set.get()) : H5I_INVALID_HID);
    const auto dims = dimsOfRank(space.get(), 1);
    // Checked again here: a file being written may have grown since it was opened.
    if (!dims || !stored.valid() ||
        !fitsInFile((*dims)[0], H5Tget_size(stored.get()), fileBytes())) {
        fail(path_ + " is not a recording: /" + name + " claims more rows than the file holds");
        return {};
    }
    std::vector<Row> values((*dims)[0]);
    if (!values.empty() &&
        H5Dread(set.get(), type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0) {
        fail("cannot read /" + std::string(name) + " of " + path_);
        return {};
    }
    return values;
}

std::vector<layout::ReadRow> RecordingReader::readRows(std::uint64_t first, std::uint64_t count)
{
    if (!file_.valid())
        return {};
    const H5Dataset set(H5Dopen2(file_.get(), layout::kReads, H5P_DEFAULT));
    if (set.valid())
        H5Drefresh(set.get());
    const H5Space space(set.valid() ? H5Dget_space(set.get()) : H5I_INVALID_HID);
    const auto dims = dimsOfRank(space.get(), 1);
    const H5Type type = readRowType();
    if (!dims || !fitsInFile((*dims)[0], H5Tget_size(type.get()), fileBytes())) {
        fail(path_ + " is not a recording: /reads claims more rows than the file holds");
        return {};
    }
    if (first >= (*dims)[0])
        return {};
    const hsize_t n = std::min<hsize_t>(count, (*dims)[0] - first);
    const hsize_t start = first;
    std::vector<layout::ReadRow> rows(n);
    const H5Space memSpace(H5Screate_simple(1, &n, nullptr));
    if (H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, &start, nullptr, &n, nullptr) < 0 ||
        H5Dread(set.get(), type.get(), memSpace.get(), space.get(), H5P_DEFAULT, rows.data()) < 0) {
        fail("cannot read /reads of " + path_);
        return {};
    }
    return rows;
}

std::vector<layout::ReadRow> RecordingReader::reads()
{
    const H5Type type = readRowType();
    std::vector<layout::ReadRow> rows = table<layout::ReadRow>(layout::kReads, type.get());
    if (const auto fault = readsFault(rows)) {
        fail(path_ + " is not a recording: " + *fault);
        return {};
    }
    return rows;
}

std::vector<layout::GapRow> RecordingReader::gaps()
{
    const H5Type type = gapRowType();
    std::vector<layout::GapRow> rows = table<layout::GapRow>(layout::kGaps, type.get());
    if (const auto fault = gapsFault(rows)) {
        fail(path_ + " is not a recording: " + *fault);
        return {};
    }
    return rows;
}

std::vector<layout::InexactRow> RecordingReader::inexact()
{
    const H5Type type = inexactRowType();
    std::vector<layout::InexactRow> rows = table<layout::InexactRow>(layout::kInexact, type.get());
    if (const auto fault = inexactFault(rows, channels_)) {
        fail(path_ + " is not a recording: " + *fault);
        return {};
    }
    return rows;
}

} // namespace recorder
