/*
 * Describes the row structs of the layout to HDF5, field by field, so that whole arrays of them
 * can be written in one call. Names given here are the column names a reader of the file sees,
 * while offsets and sizes come from the structs themselves.
 */
#include "h5_types.h"

#include "recording_layout.h"

#include <cstddef>
#include <cstdint>

namespace recorder {

using layout::GapCause;
using layout::GapRow;
using layout::InexactRow;
using layout::ReadRow;

H5Type readRowType()
{
    // The size is the struct's own, padding included, so that row i of an array lies where HDF5
    // looks for it.
    H5Type t(H5Tcreate(H5T_COMPOUND, sizeof(ReadRow)));
    H5Tinsert(t.get(), "row", offsetof(ReadRow, row), H5T_NATIVE_UINT64);
    H5Tinsert(t.get(), "first_scan", offsetof(ReadRow, firstScan), H5T_NATIVE_UINT64);
    H5Tinsert(t.get(), "scans", offsetof(ReadRow, scans), H5T_NATIVE_UINT32);
    H5Tinsert(t.get(), "code", offsetof(ReadRow, code), H5T_NATIVE_UINT32);
    H5Tinsert(t.get(), "seconds", offsetof(ReadRow, seconds), H5T_NATIVE_DOUBLE);
    H5Tinsert(t.get(), "inexact", offsetof(ReadRow, inexact), H5T_NATIVE_UINT32);
    return t;
}

namespace {

H5Type causeType()
{
    H5Type t(H5Tenum_create(H5T_NATIVE_UINT8));
    const auto insert = [&](const char *name, GapCause cause) {
        // HDF5 reads the value through a pointer as the enum's base type, so it must be exactly
        // one unsigned byte.
        const auto value = static_cast<std::uint8_t>(cause);
        H5Tenum_insert(t.get(), name, &value);
    };
    insert(layout::kOverrunName, GapCause::Overrun);
    insert(layout::kRampBreakName, GapCause::RampBreak);
    insert(layout::kRecordingDropName, GapCause::RecordingDrop);
    return t;
}

} // namespace

H5Type gapRowType()
{
    H5Type t(H5Tcreate(H5T_COMPOUND, sizeof(GapRow)));
    // Needed only until it is inserted: the compound keeps its own copy of a member type.
    const H5Type cause = causeType();
    H5Tinsert(t.get(), "first_scan", offsetof(GapRow, firstScan), H5T_NATIVE_UINT64);
    H5Tinsert(t.get(), "count", offsetof(GapRow, count), H5T_NATIVE_UINT64);
    H5Tinsert(t.get(), "row", offsetof(GapRow, row), H5T_NATIVE_UINT64);
    H5Tinsert(t.get(), "seconds", offsetof(GapRow, seconds), H5T_NATIVE_DOUBLE);
    H5Tinsert(t.get(), "cause", offsetof(GapRow, cause), cause.get());
    H5Tinsert(t.get(), "exact", offsetof(GapRow, exact), H5T_NATIVE_UINT8);
    return t;
}

H5Type inexactRowType()
{
    H5Type t(H5Tcreate(H5T_COMPOUND, sizeof(InexactRow)));
    H5Tinsert(t.get(), "row", offsetof(InexactRow, row), H5T_NATIVE_UINT64);
    H5Tinsert(t.get(), "channel", offsetof(InexactRow, channel), H5T_NATIVE_UINT32);
    H5Tinsert(t.get(), "value", offsetof(InexactRow, value), H5T_NATIVE_DOUBLE);
    return t;
}

H5Type utf8StringType()
{
    H5Type t(H5Tcopy(H5T_C_S1));
    // Variable length makes each element a char pointer in memory, so a write passes the address
    // of such a pointer, not the characters.
    H5Tset_size(t.get(), H5T_VARIABLE);
    H5Tset_cset(t.get(), H5T_CSET_UTF8);
    return t;
}

} // namespace recorder
