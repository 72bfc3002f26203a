#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace recorder_test {

// How to run a program as an ordinary user, for tests of folders that user may not write:
// as root, through setpriv as nobody:nogroup without supplementary groups (root writes
// anywhere); as anyone else, as it is.
struct Unprivileged {
    std::vector<std::string> prefix; // put before the program's argv
    std::string refusal;             // why it cannot be done here; empty when it can
};

Unprivileged unprivileged();

// The first folder on the way to `path` that others may not pass through, or "".
std::string firstClosedFolder(const std::filesystem::path &path);

// A folder beside `parent`'s files that an ordinary user may read but not write: mode 0555 in
// a parent opened to all (root makes its temporary folders 0700). Returns its path.
std::string refusedFolder(const std::string &parentFolder);

// Copies of files in a fresh folder that every user may enter, removed with this object. The
// checkout may lie where only its owner may go (under /root, in a mktemp -d folder), so what
// runs as the ordinary user runs from here; files that find each other through $ORIGIN, such as
// a program and its device library, keep doing so.
class ReachableCopies {
public:
    explicit ReachableCopies(const std::vector<std::string> &files);
    ~ReachableCopies();
    ReachableCopies(const ReachableCopies &) = delete;
    ReachableCopies &operator=(const ReachableCopies &) = delete;

    // The copy of the file of that name.
    std::string path(const std::string &fileName) const;
    // Why the copies cannot be reached by every user; empty when they can.
    const std::string &refusal() const { return refusal_; }

private:
    std::string folder_;
    std::string refusal_;
};

} // namespace recorder_test
