/*
 * Prepares tests, when they run as root, to start programs as an ordinary user. unprivileged()
 * gives either an argv prefix or a refusal text, so a caller looks at the refusal first.
 * ReachableCopies puts files in a new temporary folder, opens it to others, and then uses
 * firstClosedFolder() to see whether the way there is open too; its destructor removes the folder
 * again.
 */
#include "unprivileged.h"

#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recorder_test {

namespace {

constexpr const char *kSetpriv[] = {"/usr/bin/setpriv", "/bin/setpriv"};

} // namespace

std::string firstClosedFolder(const std::filesystem::path &path)
{
    // Climbs from the path itself towards the root, so the deepest closed folder is the one named.
    // The root is its own parent, hence the break below; a relative path ends when its parent is
    // empty.
    for (std::filesystem::path at = path; !at.empty(); at = at.parent_path()) {
        struct stat info {};
        // A folder that cannot be examined counts as closed.
        if (stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return at.string();
        if (at == at.root_path())
            break;
    }
    return {};
}

Unprivileged unprivileged()
{
    if (geteuid() != 0)
        return {};
    std::string setpriv;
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
    // The parent must let others through, or the program would fail on the way in and not on the
    // write.
    fs::permissions(parent, fs::perms(0755));
    const fs::path refused = parent / "refused";
    fs::create_directory(refused);
    // Set separately because the mode a new folder gets depends on the umask.
    fs::permissions(refused, fs::perms(0555));
    return refused.string();
}

ReachableCopies::ReachableCopies(const std::vector<std::string> &files)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "reachable-XXXXXX").string();
    // mkdtemp fills in the X's in place and makes the folder 0700, so it is opened to others
    // afterwards.
    if (!mkdtemp(pattern.data())) {
        refusal_ = "cannot make a folder in " + fs::temp_directory_path().string();
        return;
    }
    folder_ = pattern;
    fs::permissions(folder_, fs::perms(0755));
    for (const std::string &file : files)
        fs::copy_file(file, fs::path(folder_) / fs::path(file).filename(),
                      fs::copy_options::overwrite_existing);
    if (const std::string closed = firstClosedFolder(folder_); !closed.empty())
        refusal_ = "an ordinary user cannot reach " + folder_ + " (" + closed +
                   " is closed to others): set TMPDIR to a folder all may enter";
}

ReachableCopies::~ReachableCopies()
{
    // The error code keeps remove_all from throwing out of the destructor; the folder name is
    // empty when mkdtemp failed.
    std::error_code ec;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ec);
}

std::string ReachableCopies::path(const std::string &fileName) const
{
    return (std::filesystem::path(folder_) / fileName).string();
}

} // namespace recorder_test
