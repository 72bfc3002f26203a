#pragma once

#include <string>

namespace cli {

// Qt wants XDG_RUNTIME_DIR to be a private folder of the user's, and says so on stderr when it
// is not (cron, ssh, root). Made before Qt looks: when the variable is unset or names no usable
// folder, a fresh 0700 folder under the temp folder takes its place and is removed at the end.
class RuntimeFolder {
public:
    RuntimeFolder();
    ~RuntimeFolder() { remove(); }
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

    // The folder made, or empty when the one given was usable.
    const std::string &made() const { return made_; }
    // Removes the folder made, with what Qt put in it.
    void remove() const;

private:
    std::string made_;
};

// A runtime folder Qt accepts: a folder owned by this user that only this user may enter.
bool usableRuntimeFolder(const char *path);

} // namespace cli
