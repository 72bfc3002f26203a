#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which file of a shared library the dynamic loader uses, and which it passed over, so that
// every front end can say so instead of guessing.
namespace device {

// The file behind a handle of dlopen/dlmopen, with links and ".." resolved; empty for none.
std::string loadedFile(void *handle);

// The folders the loader searches, in its order, for a library that this program opens by
// name: LD_LIBRARY_PATH, the program's run path (with $ORIGIN expanded), the system folders.
std::vector<std::string> librarySearchPath();

struct PassedOver {
    std::string file;   // a file of the wanted name that the loader did not take
    std::string reason; // why, as far as the file itself tells
};

// The files named `fileName` in `searchPath` before the one in use, `inUse` (all of them when
// `inUse` is empty or not among them).
std::vector<PassedOver> passedOver(const std::vector<std::string> &searchPath,
                                   std::string_view fileName, const std::string &inUse);

// Why this program cannot load `file`: another architecture, not a shared object, unreadable;
// empty when its header matches this program.
std::string whyNotLoadable(const std::string &file);

} // namespace device
