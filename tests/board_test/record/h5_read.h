#pragma once

#include "h5_handle.h"

#include <string>
#include <vector>

// Reading a file back through the HDF5 C library, for checks; each read fails the test on error.
namespace board_test::h5_read {

using Object = recorder::H5Handle<H5Oclose>;

Object open(hid_t file, const std::string &path); // an empty handle when missing
bool exists(hid_t file, const std::string &path);
std::string text(hid_t object, const char *attribute);
double number(hid_t object, const char *attribute);
std::vector<hsize_t> dims(hid_t dataset);
std::vector<double> values(hid_t dataset);
// The names in a group, in name order.
std::vector<std::string> members(hid_t group);

} // namespace board_test::h5_read
