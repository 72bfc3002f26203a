#pragma once

#include "library_location.h"
#include "vortaq_library.h"

#include <memory>
#include <string>
#include <vector>

namespace device {

// The outcome of opening the device library and binding its nine calls.
struct VortaqLoad {
    std::unique_ptr<VortaqLibrary> library; // set when the file loaded and has all nine calls
    std::string file;                       // the file the loader took; empty when none
    std::string missingCall;                // the first of the nine calls the file lacks
    std::string loaderError;                // the loader's own words when nothing loaded
    std::vector<PassedOver> passedOver;     // files of the name the loader did not take

    bool ok() const { return library != nullptr; }
};

// Opens `name` as the dynamic loader would for this program (a bare name goes through
// LD_LIBRARY_PATH, then the program's run path, then the system folders; a path is taken as
// it is) and binds the nine calls by name. Calls nothing in the library.
VortaqLoad loadVortaq(const std::string &name = kVortaqFileName);

} // namespace device
