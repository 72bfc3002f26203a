#pragma once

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

// A folder beside `parent`'s files that an ordinary user may read but not write: mode 0555 in
// a parent opened to all (root makes its temporary folders 0700). Returns its path.
std::string refusedFolder(const std::string &parentFolder);

} // namespace recorder_test
