/*
 * Gives the program its error code, clock and sleep on top of the host or the running backend.
 * timeGetTime asks the override first, then the backend, then the host; Sleep does not look at the
 * override.
 */
#include "platform/system.h"

#include "platform/backend.h"
#include "platform/window_internal.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {
// One per thread, so a failure on one thread does not change the code another reads.
thread_local DWORD t_lastError = ERROR_SUCCESS;
std::atomic<uint32_t (*)()> g_clockOverride{nullptr};

uint32_t HostMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Counted in 64 bits before the cut to 32: 5 s and 250000000 ns give 5250.
    uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);   // wraps like the 32-bit clock it stands in for
}
}  // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD code)
{
    t_lastError = code;
}

DWORD timeGetTime()
{
    // Loaded once into ticks, so clearing the override meanwhile cannot turn this into a null
    // call.
    if (auto ticks = g_clockOverride.load(std::memory_order_acquire)) return ticks();
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (backend && backend->Ticks) return backend->Ticks();
    return HostMilliseconds();
}

void Sleep(DWORD milliseconds)
{
    // What the thread drew before the pause is seen during it (a button shown
    // pressed for a moment before its command runs).
    plat::FlushScreen();
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (backend && backend->Delay) {
        backend->Delay(milliseconds);
        return;
    }
    // tv_nsec must stay below one second, hence the split: 2500 ms becomes 2 s and 500000000 ns.
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early with the remaining time written back to wait, so the loop
    // sleeps just the rest.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

namespace plat {

DWORD ErrorFromErrno(int err)
{
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL:
    case EOVERFLOW: return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    // An errno not listed still counts as a failure, never as ERROR_SUCCESS.
    default: return ERROR_GEN_FAILURE;
    }
}

void SetClockOverride(uint32_t (*ticks)())
{
    g_clockOverride.store(ticks, std::memory_order_release);
}

}  // namespace plat
