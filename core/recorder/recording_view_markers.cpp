/*
 * Loads and saves the marker table and the last viewed span inside a recording. Both directions
 * share one packed row layout, built by markerType. Loading checks the stored type and takes the
 * note length from it before any row is read. Saving copies the markers, lets the view's file go,
 * replaces the table and the span through a separate read-write handle, and then reopens the view.
 */
#include "recording_structure.h"
#include "recording_view.h"
#include "recording_view_state.h"
#include "table_order.h"

#include <algorithm>
#include <cstring>

namespace recorder {

namespace {

// Bounds the memory that loading allocates for rows.
constexpr std::uint64_t kMaxMarkers = 1u << 20;

// A note cut to the most bytes a marker holds, never inside a UTF-8 sequence.
std::string cutNote(const std::string &note)
{
    if (note.size() <= kMaxMarkerNoteBytes)
        return note;
    std::size_t end = kMaxMarkerNoteBytes;
    // A byte of the form 10xxxxxx continues a sequence, so the cut backs up to that sequence's
    // lead byte and drops it too. With a limit of 4, "abcé" takes 5 bytes, end moves from 4 to 3,
    // and "abc" is left.
    while (end > 0 && (static_cast<unsigned char>(note[end]) & 0xC0) == 0x80)
        --end;
    return note.substr(0, end);
}

// The marker table's type in memory and in the file: the scan, and the note as a fixed-length
// string of `noteBytes` (the reader reads no variable-length text).
H5Type markerType(std::size_t noteBytes)
{
    H5Type note(H5Tcopy(H5T_C_S1));
    // HDF5 refuses a string type of size zero, hence at least one byte.
    H5Tset_size(note.get(), std::max<std::size_t>(noteBytes, 1));
    H5Tset_strpad(note.get(), H5T_STR_NULLPAD);
    H5Tset_cset(note.get(), H5T_CSET_UTF8);
    // The row is packed: 8 bytes of scan, then the note. The memcpy offsets in readMarkers and
    // writeMarkers depend on this; a 20-byte note makes a 28-byte row.
    H5Type t(H5Tcreate(H5T_COMPOUND, 8 + H5Tget_size(note.get())));
    H5Tinsert(t.get(), "scan", 0, H5T_NATIVE_UINT64);
    H5Tinsert(t.get(), "note", 8, note.get());
    return t;
}

// Returns what is wrong with the type, or nothing. `noteBytes` is set only when the type is
// accepted. Members are found by name, so their order in the file does not matter.
std::optional<std::string> markerTypeFault(hid_t type, std::size_t &noteBytes)
{
    if (H5Tget_class(type) != H5T_COMPOUND || H5Tget_nmembers(type) != 2 ||
        H5Tget_member_index(type, "scan") < 0 || H5Tget_member_index(type, "note") < 0)
        return std::string("/markers is not a table of scan and note");
    const H5Type note(H5Tget_member_type(type, unsigned(H5Tget_member_index(type, "note"))));
    const H5Type scan(H5Tget_member_type(type, unsigned(H5Tget_member_index(type, "scan"))));
    if (H5Tget_class(note.get()) != H5T_STRING || H5Tis_variable_str(note.get()) != 0 ||
        H5Tget_size(note.get()) > kMaxMarkerNoteBytes || H5Tget_class(scan.get()) != H5T_INTEGER)
        return std::string("/markers has a note that is not a fixed-length text");
    noteBytes = H5Tget_size(note.get());
    return std::nullopt;
}

} // namespace

bool RecordingView::State::readMarkers()
{
    markers.clear();
    lastView.reset();
    // A span that is malformed is left unset without failing the load. The range is tested while
    // the values are still doubles, because casting a negative or too large one to an integer is
    // undefined; NaN fails the comparisons as well.
    if (const auto span = reader.numberAttribute(layout::kViewSpan);
        span.size() == 2 && span[0] >= 0 && span[0] < span[1] && span[1] <= double(kMaxStreamIndex))
        lastView = ViewSpan{std::uint64_t(span[0]), std::uint64_t(span[1])};
    const hid_t file = reader.file();
    // A recording without a marker table is valid and simply has no markers.
    if (H5Lexists(file, layout::kMarkers, H5P_DEFAULT) <= 0)
        return true;
    std::size_t noteBytes = 0;
    const auto check = [&](hid_t type,
                           const std::array<hsize_t, 2> &dims) -> std::optional<std::string> {
        // Also fills `noteBytes`, which the row layout below is built from.
        if (auto f = markerTypeFault(type, noteBytes))
            return f;
        if (dims[0] > kMaxMarkers)
            return std::string("/markers holds more markers than any viewer saves");
        return std::nullopt;
    };
    if (const auto fault = datasetFault(file, layout::kMarkers, 1, reader.fileBytes(), check))
        return fail(path + " is not a recording: " + *fault);
    const H5Dataset set(H5Dopen2(file, layout::kMarkers, H5P_DEFAULT));
    const H5Space space(H5Dget_space(set.get()));
    const hssize_t rows = H5Sget_simple_extent_npoints(space.get());
    const H5Type type = markerType(noteBytes);
    const std::size_t rowBytes = H5Tget_size(type.get());
    std::vector<char> raw(std::size_t(std::max<hssize_t>(rows, 0)) * rowBytes);
    if (rows > 0 && H5Dread(set.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, raw.data()) < 0)
        return fail(path + " is not a recording: its markers cannot be read");
    for (hssize_t r = 0; r < rows; ++r) {
        const char *row = raw.data() + std::size_t(r) * rowBytes;
        ViewMarker m;
        std::memcpy(&m.scan, row, 8);
        const char *note = row + 8;
        // A note that fills its field has no terminating zero, so the length is bounded by the
        // field width.
        m.note.assign(note, strnlen(note, noteBytes));
        markers.push_back(std::move(m));
    }
    return true;
}

namespace {

// Replaces the whole table instead of editing it, since the row size follows the longest note and
// can change with every save.
bool writeMarkers(hid_t file, const std::vector<ViewMarker> &markers,
                  const std::optional<ViewSpan> &view)
{
    // Notes of 3 and 11 bytes give 19-byte rows; the zeroed buffer supplies the padding after the
    // shorter one.
    std::size_t noteBytes = 1;
    for (const ViewMarker &m : markers)
        noteBytes = std::max(noteBytes, cutNote(m.note).size());
    const H5Type type = markerType(noteBytes);
    const std::size_t rowBytes = H5Tget_size(type.get());
    std::vector<char> raw(markers.size() * rowBytes, 0);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        std::memcpy(raw.data() + i * rowBytes, &markers[i].scan, 8);
        const std::string note = cutNote(markers[i].note);
        std::memcpy(raw.data() + i * rowBytes + 8, note.data(), note.size());
    }
    if (H5Lexists(file, layout::kMarkers, H5P_DEFAULT) > 0 &&
        H5Ldelete(file, layout::kMarkers, H5P_DEFAULT) < 0)
        return false;
    // An empty list still creates a table, with zero rows.
    const hsize_t rows = markers.size();
    const H5Space space(H5Screate_simple(1, &rows, nullptr));
    const H5Dataset set(H5Dcreate2(file, layout::kMarkers, type.get(), space.get(), H5P_DEFAULT,
                                   H5P_DEFAULT, H5P_DEFAULT));
    if (!set.valid() || (rows > 0 && H5Dwrite(set.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT,
                                              raw.data()) < 0))
        return false;
    if (H5Aexists(file, layout::kViewSpan) > 0 && H5Adelete(file, layout::kViewSpan) < 0)
        return false;
    // The old attribute is already gone here, so saving without a view makes the next load leave
    // lastView unset.
    if (!view)
        return true;
    const std::array<std::uint64_t, 2> span{view->firstScan, view->endScan};
    const hsize_t two = 2;
    const H5Space attrSpace(H5Screate_simple(1, &two, nullptr));
    const H5Attr attr(H5Acreate2(file, layout::kViewSpan, H5T_STD_U64LE, attrSpace.get(),
                                 H5P_DEFAULT, H5P_DEFAULT));
    return attr.valid() && H5Awrite(attr.get(), H5T_NATIVE_UINT64, span.data()) >= 0;
}

} // namespace

bool RecordingView::saveMarkers()
{
    State &d = *d_;
    if (!d.open)
        return false;
    // fail() keeps only the first message, so an older one would hide the reason this save failed.
    d.error.clear();
    const std::vector<ViewMarker> markers = d.markers;
    const std::optional<ViewSpan> view = d.lastView;
    // HDF5 does not open a file for writing while the same process holds it open read-only.
    d.letGo();
    const H5Plist access(H5Pcreate(H5P_FILE_ACCESS));
    H5Pset_libver_bounds(access.get(), H5F_LIBVER_LATEST, H5F_LIBVER_LATEST);
    bool saved = false;
    bool writerHere = false;
    {
        // The handle lives only in this block, so it is closed before reopen() below.
        const H5File file(H5Fopen(d.path.c_str(), H5F_ACC_RDWR, access.get()));
        // A writer of this process still holds it: nothing may be added in its mode.
        writerHere = file.valid() && inWriterMode(file.get());
        if (file.valid() && !writerHere) {
            saved = writeMarkers(file.get(), markers, view);
            // The flush stands on the left so that it runs even when writing the markers failed.
            saved = H5Fflush(file.get(), H5F_SCOPE_LOCAL) >= 0 && saved;
        }
        H5Eclear2(H5E_DEFAULT);
    }
    if (!saved)
        d.fail(d.beingWritten || heldByWriter(d.path) || writerHere
                   ? d.path + " is being written, or its writer died without closing it: "
                              "markers can be saved once it is closed"
                   : "cannot save the markers into " + d.path);
    // The view needs its file back whether or not the save worked; without it the view counts as
    // closed and the call returns false.
    if (!d.reopen()) {
        d.open = false;
        return false;
    }
    return saved;
}

} // namespace recorder
