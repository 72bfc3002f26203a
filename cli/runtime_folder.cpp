/*
 * Tests the folder named by XDG_RUNTIME_DIR and, if it does not do, points the variable at a new
 * one. made_ is set only for a folder created here, which keeps remove() away from one the user
 * supplied.
 */
#include "runtime_folder.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

bool usableRuntimeFolder(const char *path)
{
    struct stat st {};
    if (!path || !*path || stat(path, &st) != 0)
        return false;
    // The mode must match exactly: 0750 fails, and so does 0500.
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) == 0700;
}

RuntimeFolder::RuntimeFolder()
{
    if (usableRuntimeFolder(std::getenv("XDG_RUNTIME_DIR")))
        return;
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern =
        (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + "/ring-etest-cli-runtime-XXXXXX";
    if (!mkdtemp(pattern.data())) // mkdtemp makes it 0700
        return;
    made_ = pattern;
    setenv("XDG_RUNTIME_DIR", made_.c_str(), 1);
}

void RuntimeFolder::remove() const
{
    if (made_.empty())
        return;
    std::error_code ignored;
    // made_ stays set, so the destructor may come here again after an explicit call; removing a
    // missing folder does nothing.
    std::filesystem::remove_all(made_, ignored);
}

} // namespace cli
