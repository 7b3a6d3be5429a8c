#include "platform/mutex.h"

#include "platform/instance_channel.h"
#include "platform/system.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

// Open-file-description locks: they belong to the open file (not to the
// process, so closing another descriptor of the same file keeps them), they
// conflict between two opens in one process as between processes, and a
// change from exclusive to shared is one atomic step.
bool SetLock(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINTR) return false;
    }
}

struct NamedMutex : KernelObject {
    ~NamedMutex() override
    {
        if (fd >= 0) close(fd);
    }
    int fd = -1;                 // -1 for a mutex without a name
    bool owned = false;
    std::thread::id owner;
};

}  // namespace

std::string MutexLockPath(const char* name)
{
    const std::string folder = RuntimeFolder();
    if (folder.empty() || !name) return std::string();
    const std::string& scope = InstanceScope();
    if (scope.empty()) return folder + "/" + RuntimeFileName(name, ".lock");
    return folder + "/" + RuntimeFileName(std::string(name) + "@" + scope, ".lock");
}

}  // namespace plat

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name)
{
    auto* mutex = new plat::NamedMutex;
    bool existed = false;
    if (name && name[0]) {
        const std::string path = plat::MutexLockPath(name);
        if (path.empty()) {
            delete mutex;
            SetLastError(ERROR_PATH_NOT_FOUND);
            return nullptr;
        }
        mutex->fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (mutex->fd < 0) {
            const int err = errno;
            delete mutex;
            SetLastError(plat::ErrorFromErrno(err));
            return nullptr;
        }
        if (plat::SetLock(mutex->fd, F_WRLCK)) {
            mutex->owned = initialOwner != FALSE;
            // Not asked to own it: hold it shared at once, like every other handle.
            if (!mutex->owned) plat::SetLock(mutex->fd, F_RDLCK);
        } else if (errno != EAGAIN && errno != EACCES) {
            // No locks here at all (a file system without them): that is no
            // sign of another copy, and a copy that took it for one would
            // never run.
            const int err = errno;
            delete mutex;
            SetLastError(plat::ErrorFromErrno(err));
            return nullptr;
        } else {
            existed = true;
            // The shared hold keeps the name alive while this handle is open;
            // it fails only while the first copy still owns the mutex, and that
            // copy keeps the name alive anyway.
            plat::SetLock(mutex->fd, F_RDLCK);
        }
    } else {
        mutex->owned = initialOwner != FALSE;
    }
    if (mutex->owned) mutex->owner = std::this_thread::get_id();
    HANDLE handle = plat::RegisterKernelObject(mutex);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE handle)
{
    auto* mutex = dynamic_cast<plat::NamedMutex*>(plat::LookupKernelObject(handle));
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!mutex->owned || mutex->owner != std::this_thread::get_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    mutex->owned = false;
    if (mutex->fd >= 0 && !plat::SetLock(mutex->fd, F_RDLCK)) {
        SetLastError(plat::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
