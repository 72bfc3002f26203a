#include "small_tmpfs.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace recorder_test {

namespace {

std::string reason(const std::string &what)
{
    return what + ": " + std::strerror(errno) + " (needs root or CAP_SYS_ADMIN)";
}

} // namespace

SmallTmpfs::SmallTmpfs(std::size_t bytes)
{
    if (unshare(CLONE_NEWNS) != 0) {
        refusal_ = reason("cannot make a mount namespace for a small tmpfs");
        return;
    }
    // Without this, a shared root would carry the mount back to the system's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        refusal_ = reason("cannot make the test's mounts private");
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    const std::string target = mountPoint_.file("");
    if (mount("tmpfs", target.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        refusal_ = reason("cannot mount a tmpfs of " + std::to_string(bytes) + " bytes");
        return;
    }
    mounted_ = true;
}

SmallTmpfs::~SmallTmpfs()
{
    // Lazy, so that a file a failed test left open cannot keep the mount.
    if (mounted_)
        umount2(mountPoint_.file("").c_str(), MNT_DETACH);
}

} // namespace recorder_test
