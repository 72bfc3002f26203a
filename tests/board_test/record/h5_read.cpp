/*
 * Looks up objects in an HDF5 file and copies their attributes, shapes, values and member names
 * into plain C++ types. A path is checked link by link before it is opened, and the handle that
 * results is what the other functions take. Handles opened along the way close themselves on
 * return.
 */
#include "h5_read.h"

#include <gtest/gtest.h>

namespace board_test::h5_read {

using recorder::H5Attr;
using recorder::H5Space;
using recorder::H5Type;

Object open(hid_t file, const std::string &path)
{
    if (!exists(file, path))
        return Object();
    return Object(H5Oopen(file, path.c_str(), H5P_DEFAULT));
}

// For "/a/b/c" it asks for "/a", then "/a/b", then the whole path. The search starts at 1 to skip
// the leading slash.
bool exists(hid_t file, const std::string &path)
{
    // Each part must exist before the next is asked for.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        if (H5Lexists(file, path.substr(0, at).c_str(), H5P_DEFAULT) <= 0)
            return false;
    return H5Lexists(file, path.c_str(), H5P_DEFAULT) > 0;
}

std::string text(hid_t object, const char *attribute)
{
    const H5Attr attr(H5Aopen(object, attribute, H5P_DEFAULT));
    EXPECT_TRUE(attr.valid()) << attribute;
    const H5Type type(H5Aget_type(attr.get()));
    EXPECT_EQ(H5Tget_class(type.get()), H5T_STRING) << attribute;
    EXPECT_GT(H5Tis_variable_str(type.get()), 0) << attribute;
    EXPECT_EQ(H5Tget_cset(type.get()), H5T_CSET_UTF8) << attribute;
    char *value = nullptr;
    if (H5Aread(attr.get(), type.get(), &value) < 0 || !value)
        return "<unreadable>";
    // The library allocated the string, so it is copied first and then given back through the
    // library's own release call.
    std::string out(value);
    H5free_memory(value);
    return out;
}

double number(hid_t object, const char *attribute)
{
    const H5Attr attr(H5Aopen(object, attribute, H5P_DEFAULT));
    // Stays as the result when the read fails.
    double value = -999;
    EXPECT_TRUE(attr.valid() && H5Aread(attr.get(), H5T_NATIVE_DOUBLE, &value) >= 0) << attribute;
    return value;
}

std::vector<hsize_t> dims(hid_t dataset)
{
    const H5Space space(H5Dget_space(dataset));
    // A failed call gives a negative rank, which would become a huge size if it were not raised to
    // 0.
    std::vector<hsize_t> out(std::size_t(std::max(0, H5Sget_simple_extent_ndims(space.get()))));
    H5Sget_simple_extent_dims(space.get(), out.data(), nullptr);
    return out;
}

std::vector<double> values(hid_t dataset)
{
    const H5Space space(H5Dget_space(dataset));
    // All dimensions are flattened: 2 by 3 gives six values, row after row.
    std::vector<double> out(std::size_t(H5Sget_simple_extent_npoints(space.get())));
    if (!out.empty()) {
        EXPECT_GE(H5Dread(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, out.data()),
                  0);
    }
    return out;
}

namespace {

herr_t collect(hid_t, const char *name, const H5L_info_t *, void *data)
{
    static_cast<std::vector<std::string> *>(data)->emplace_back(name);
    // Zero tells the iteration to go on; a positive value would end it early.
    return 0;
}

} // namespace

std::vector<std::string> members(hid_t group)
{
    std::vector<std::string> names;
    H5Literate(group, H5_INDEX_NAME, H5_ITER_INC, nullptr, collect, &names);
    return names;
}

} // namespace board_test::h5_read
