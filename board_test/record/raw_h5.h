#pragma once

#include "h5_handle.h"

#include <QString>

#include <span>
#include <stdexcept>
#include <vector>

// Writing the pieces of the raw file; every helper throws RawFileError naming the object it
// could not write and the library's reason.
namespace board_test {

using H5Group = recorder::H5Handle<H5Gclose>;

class RawFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A link name from a free text: HDF5 takes '/' as a path separator.
QString plainName(const QString &text);

H5Group addGroup(hid_t parent, const QString &name);
void addText(hid_t object, const char *name, const QString &text);
void addDouble(hid_t object, const char *name, double value);
void addInt(hid_t object, const char *name, int value);

// A dataset of float32 (from floats) with `dims` (1 or 2 of them), compressed when it holds data.
recorder::H5Dataset addFloats(hid_t parent, const QString &name, const std::vector<float> &values,
                              std::span<const hsize_t> dims);
// A 1-D dataset of float64.
void addDoubles(hid_t parent, const QString &name, const std::vector<double> &values);

} // namespace board_test
