/*
 * Turns a view's framed page into a PNG and gives it a dated name. SavePagePicture finds the
 * pictures folder and hands over to SavePagePictureIn, which renders the picture, makes the
 * folder, writes and flushes a temporary file and only then looks for a free name. The order
 * matters: the name is the last step, so a failure before it has just the temporary file to
 * remove.
 */
#include "printing/page_picture.h"

#include "diagnostics/log.h"
#include "imaging/offscreen_buffer.h"
#include "platform/backend.h"
#include "platform/print_internal.h"
#include "settings/pictures_folder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More pictures in one second than a child can ask for.
constexpr int kMaxSuffix = 999;

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Works from the deepest folder upwards by recursion: for "/a/b" with neither present it makes
// "/a" first, then "/a/b". The slash > 0 test ends the climb at the root. An empty path gives
// false, an existing folder true.
bool MakeFolders(const std::string& path)
{
    if (path.empty() || IsFolder(path)) return !path.empty();
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
    // EEXIST can mean that another process made the folder since the check above, which is fine,
    // or that a plain file has the name, which is not; IsFolder tells them apart.
    return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsFolder(path));
}

bool FlushToDisk(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

// Gives the temporary its name unless the name is taken: 1 done, 0 taken,
// -1 failed.
int NameWithoutReplacing(const std::string& temporary, const std::string& target)
{
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 1;
    if (errno == EEXIST) return 0;
    // EINVAL and ENOSYS mean the rename flag is not supported here; any other error is a real
    // failure and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without that rename: a second name, which is refused
    // when taken, then the temporary name goes.
    if (link(temporary.c_str(), target.c_str()) != 0) return errno == EEXIST ? 0 : -1;
    unlink(temporary.c_str());
    return 1;
}

}  // namespace

std::string PictureFileName(const std::tm& when, int suffix)
{
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as 2026-12.
    std::snprintf(stamp, sizeof stamp, "Plumwik %04d-%02d-%02d %02d-%02d-%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = stamp;
    if (suffix > 1) name += "-" + std::to_string(suffix);
    return name + ".png";
}

bool SavePagePictureIn(COffScreenBufferView* view, const std::string& folder, std::string* written)
{
    if (!view) return false;
    std::unique_ptr<CDIB> picture = view->FramedPicture();
    if (!picture) {
        WriteLog("SavePagePicture: the picture cannot be made");
        return false;
    }
    if (!MakeFolders(folder)) {
        WriteLog("SavePagePicture: no folder %s", folder.c_str());
        return false;
    }
    plat::Surface surface;
    surface.width = picture->Width();
    surface.height = picture->Height();
    surface.stride = picture->Stride();
    // The surface only borrows the pixels, so picture must live until the PNG is written.
    surface.bits = picture->MutableBits();
    const std::string temporary = folder + "/.Plumwik-" + std::to_string(getpid()) + ".png.tmp";
    unlink(temporary.c_str());   // a link left under the name is removed, never followed
    if (!plat::WriteSurfacePng(surface, temporary) || !FlushToDisk(temporary)) {
        unlink(temporary.c_str());
        WriteLog("SavePagePicture: cannot write in %s", folder.c_str());
        return false;
    }
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    // The time is read once, so each try differs only in its suffix. With the plain name and "-2"
    // taken, two rounds give 0 and the third names the file "-3".
    for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
        const std::string target = folder + "/" + PictureFileName(when, suffix);
        const int named = NameWithoutReplacing(temporary, target);
        if (named == 0) continue;
        if (named < 0) break;
        if (written) *written = target;
        WriteLog("SavePagePicture: %s", target.c_str());
        return true;
    }
    unlink(temporary.c_str());
    WriteLog("SavePagePicture: cannot name the picture in %s", folder.c_str());
    return false;
}

bool SavePagePicture(COffScreenBufferView* view, std::string* written)
{
    const std::string pictures = PicturesFolder();
    // Without this check an empty result would lead to a folder directly under the root.
    if (pictures.empty()) {
        WriteLog("SavePagePicture: no home folder");
        return false;
    }
    return SavePagePictureIn(view, pictures + "/Plumwik", written);
}
