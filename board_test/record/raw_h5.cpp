/*
 * Wraps the HDF5 calls that create groups, attributes and datasets, so that callers pass Qt
 * strings and vectors and get an exception on failure. Attributes go through addAttribute and
 * datasets through addDataset, which fix the types and layout in one place; both hand errors to
 * fail, which adds the object's path and the library's reason. Groups and float datasets are
 * returned as open handles for the caller to fill further.
 */
#include "raw_h5.h"

#include "h5_types.h"

#include <algorithm>
#include <array>

namespace board_test {
namespace {

using recorder::H5Attr;
using recorder::H5Dataset;
using recorder::H5Plist;
using recorder::H5Space;
using recorder::H5Type;

// About 256 KiB of float32 per chunk.
constexpr hsize_t kChunkValues = 65536;

// The object's path in the file, e.g. "/steps/00_noise".
std::string pathOf(hid_t object)
{
    // The first call only asks for the length, which excludes the terminating zero; hence one
    // extra byte for the second call, trimmed off again afterwards.
    const ssize_t size = H5Iget_name(object, nullptr, 0);
    if (size <= 0)
        return {};
    std::string path(std::size_t(size) + 1, '\0');
    H5Iget_name(object, path.data(), path.size());
    path.resize(std::size_t(size));
    return path;
}

[[noreturn]] void fail(hid_t object, const QString &what)
{
    // The reason is fetched before pathOf, whose own HDF5 calls would clear the library's error
    // stack.
    const std::string reason = recorder::systemReason(recorder::lastH5Error());
    const std::string text = pathOf(object) + ": " + what.toStdString();
    throw RawFileError(reason.empty() ? text : text + ": " + reason);
}

void addAttribute(hid_t object, const char *name, hid_t type, const void *value)
{
    const H5Space space(H5Screate(H5S_SCALAR));
    const H5Attr attr(H5Acreate2(object, name, type, space.get(), H5P_DEFAULT, H5P_DEFAULT));
    if (!attr.valid() || H5Awrite(attr.get(), type, value) < 0)
        fail(object, QStringLiteral("attribute %1").arg(QLatin1String(name)));
}

bool holdsNothing(std::span<const hsize_t> dims)
{
    return std::find(dims.begin(), dims.end(), hsize_t(0)) != dims.end();
}

// Chunked and deflated when the library has the filter and there is data to chunk.
H5Plist creation(std::span<const hsize_t> dims)
{
    H5Plist plist(H5Pcreate(H5P_DATASET_CREATE));
    // A zero dimension has to leave here: HDF5 refuses a chunk size of zero, and zero columns
    // would divide by zero below.
    if (holdsNothing(dims) || H5Zfilter_avail(H5Z_FILTER_DEFLATE) <= 0)
        return plist;
    std::array<hsize_t, 2> chunk{};
    const hsize_t columns = dims.size() == 2 ? dims[1] : 1;
    // Chunks hold whole scans and are no longer than the data, as a fixed-size dataset requires.
    // For 100000 scans of 4 channels that is 65536 / 4 = 16384 rows by 4 columns; 1000 values of
    // one channel make a single chunk of 1000.
    chunk[0] = std::min(dims[0], std::max<hsize_t>(1, kChunkValues / columns));
    chunk[1] = columns;
    H5Pset_chunk(plist.get(), int(dims.size()), chunk.data());
    // Filters run in the order they are set: shuffle groups the bytes of equal significance first,
    // which helps deflate find repeats.
    H5Pset_shuffle(plist.get());
    H5Pset_deflate(plist.get(), 4);
    return plist;
}

H5Dataset addDataset(hid_t parent, const QString &name, hid_t fileType, hid_t memType,
                     const void *data, std::span<const hsize_t> dims)
{
    const H5Space space(H5Screate_simple(int(dims.size()), dims.data(), nullptr));
    const H5Plist create = creation(dims);
    const QByteArray link = plainName(name).toUtf8();
    H5Dataset set(H5Dcreate2(parent, link.constData(), fileType, space.get(), H5P_DEFAULT,
                             create.get(), H5P_DEFAULT));
    if (!set.valid())
        fail(parent, QStringLiteral("dataset ") + name);
    // With H5S_ALL the library reads as many values as the dimensions multiply to, so `data` must
    // hold that many. An empty dataset is created but not written.
    if (!holdsNothing(dims) &&
        H5Dwrite(set.get(), memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, data) < 0)
        fail(set.get(), QStringLiteral("data"));
    return set;
}

} // namespace

QString plainName(const QString &text)
{
    QString name = text;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("_") : name;
}

H5Group addGroup(hid_t parent, const QString &name)
{
    const QByteArray link = plainName(name).toUtf8();
    H5Group group(H5Gcreate2(parent, link.constData(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    if (!group.valid())
        fail(parent, QStringLiteral("group ") + name);
    return group;
}

void addText(hid_t object, const char *name, const QString &text)
{
    const H5Type type = recorder::utf8StringType();
    const QByteArray utf8 = text.toUtf8();
    const char *value = utf8.constData();
    // HDF5 takes a variable-length string as a pointer to its char pointer, hence the address of
    // `value`; `utf8` must outlive the call.
    addAttribute(object, name, type.get(), &value);
}

void addDouble(hid_t object, const char *name, double value)
{
    addAttribute(object, name, H5T_NATIVE_DOUBLE, &value);
}

void addInt(hid_t object, const char *name, int value)
{
    const std::int32_t v = value;
    addAttribute(object, name, H5T_NATIVE_INT32, &v);
}

recorder::H5Dataset addFloats(hid_t parent, const QString &name, const std::vector<float> &values,
                              std::span<const hsize_t> dims)
{
    return addDataset(parent, name, H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, values.data(), dims);
}

void addDoubles(hid_t parent, const QString &name, const std::vector<double> &values)
{
    const std::array<hsize_t, 1> dims{values.size()};
    addDataset(parent, name, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, values.data(), dims);
}

} // namespace board_test
