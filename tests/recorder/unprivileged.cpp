/*
 * Builds the command prefix that takes root away from a child program, and makes a folder which
 * the resulting user can enter but not write. A missing tool or account comes back as a refusal
 * text, while a failing folder step throws std::filesystem::filesystem_error.
 */
#include "unprivileged.h"

#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace recorder_test {

namespace {

constexpr const char *kSetpriv[] = {"/usr/bin/setpriv", "/bin/setpriv"};

} // namespace

Unprivileged unprivileged()
{
    if (geteuid() != 0)
        return {};
    std::string setpriv;
    // The loop has no break, so when both paths are executable the later one, /bin/setpriv, is
    // kept.
    for (const char *candidate : kSetpriv)
        if (access(candidate, X_OK) == 0)
            setpriv = candidate;
    if (setpriv.empty())
        return {{}, "setpriv is missing (Debian package util-linux): cannot drop root"};
    if (!getpwnam("nobody") || !getgrnam("nogroup"))
        return {{}, "no user nobody or group nogroup to run as"};
    return {{setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"}, {}};
}

std::string refusedFolder(const std::string &parentFolder)
{
    namespace fs = std::filesystem;
    const fs::path parent(parentFolder);
    fs::permissions(parent, fs::perms(0755));
    const fs::path refused = parent / "refused";
    fs::create_directory(refused);
    // The mode is set after creation, since create_directory leaves it to the umask and accepts a
    // folder that already exists.
    fs::permissions(refused, fs::perms(0555));
    return refused.string();
}

} // namespace recorder_test
