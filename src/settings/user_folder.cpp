/*
 * Moves an installed program into the user's own folder by changing the current directory. That
 * directory belongs to the whole process and decides where relative paths lead, so EnterUserFolder
 * has to run before such paths are opened. It finds the shared data from the program's own path,
 * takes the user's folder from the environment, makes it, links the shared items into it and
 * enters it; if that fails it falls back to the shared folder.
 */
#include "settings/user_folder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kLinkedNames[] = {"data3", "Plumwik3.mid"};

// Works on the text alone: "/usr/bin" gives "/usr", "/usr" gives "/", and a bare name gives ".".
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// stat follows links, so a link to a folder counts as one.
bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; the folders are the user's alone, as the desktop's rules ask.
bool MakeFolders(const std::string& path)
{
    if (path.empty() || IsDirectory(path)) return true;
    // Parents come first, as mkdir makes one level only. The recursion ends at the first folder
    // that exists, at the latest "/" or ".".
    if (!MakeFolders(ParentOf(path))) return false;
    // EEXIST is accepted because another copy may make the folder between the check and this call.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string LinkTarget(const std::string& link)
{
    char buffer[PATH_MAX];
    // readlink adds no closing zero, so the string is built from the returned length.
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

// The link is made under a temporary name and renamed over the old one, so a
// second copy starting at the same moment never finds the name missing.
bool SetLink(const std::string& link, const std::string& target, std::string* error)
{
    struct stat st;
    // lstat looks at the link itself, so one whose target is gone is still seen and replaced.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) return true;   // the user's own file or folder
        if (LinkTarget(link) == target) return true;
    }
    const std::string temporary = link + ".link-" + std::to_string(getpid());
    // A leftover of that name would make symlink fail.
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0 || rename(temporary.c_str(), link.c_str()) != 0) {
        // The message is built before unlink, which may change errno.
        if (error) *error = "cannot link " + link + " to " + target + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string InstalledDataDirectory(const std::string& executablePath)
{
    // /usr/bin/plumwik leads to /usr/share/plumwik.
    const std::string bin = ParentOf(executablePath);
    const std::string share = ParentOf(bin) + "/share/plumwik";
    return IsDirectory(share + "/data3") ? share : std::string();
}

std::string UserPagesDirectory()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // An empty variable fails this test too, and HOME is tried.
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/plumwik";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/plumwik";
    return {};
}

bool PrepareUserFolder(const std::string& folder, const std::string& shareDir, std::string* error)
{
    if (!MakeFolders(folder)) {
        if (error) *error = "cannot make " + folder + ": " + std::strerror(errno);
        return false;
    }
    for (const char* name : kLinkedNames) {
        if (!SetLink(folder + "/" + name, shareDir + "/" + name, error)) return false;
    }
    return true;
}

void EnterUserFolder(std::string* warning)
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    const std::string share = InstalledDataDirectory(std::string(exe, static_cast<size_t>(n)));
    if (share.empty()) return;

    const std::string folder = UserPagesDirectory();
    std::string error = folder.empty() ? "neither XDG_DATA_HOME nor HOME names a folder" : "";
    if (!folder.empty() && PrepareUserFolder(folder, share, &error) && chdir(folder.c_str()) == 0) return;
    // Still empty here means the folder was prepared and chdir failed, so errno is its reason.
    if (error.empty()) error = "cannot enter " + folder + ": " + std::strerror(errno);
    if (warning) *warning = error + "; pages will not be kept";
    // chdir stands first so that it runs even when warning is null.
    if (chdir(share.c_str()) != 0 && warning) *warning += " (and " + share + " cannot be entered)";
}
