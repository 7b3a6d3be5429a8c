/*
 * Carries out the desktop's file, mapping and directory calls with POSIX and Linux system calls.
 * Opening a file or a mapping makes a KernelObject whose address is the handle and enters it in a
 * locked set of live objects; later calls look the handle up there and check its type before using
 * its descriptor, until CloseHandle removes and deletes it. Mapped views are kept in a table of
 * their own and outlast the handles they came from. Names pass through HostPath, which turns
 * backslashes into slashes except within directory names that GetCurrentDirectoryA has reported.
 * Failures leave their reason in the last error, mostly translated from errno.
 */
#include "platform/files.h"

#include "platform/system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace plat {

// The destructor is virtual, so CloseHandle can delete a file or a mapping through the base
// pointer and still have its descriptor closed.
KernelObject::~KernelObject() = default;

namespace {

// Guards the set of live handles. It is held only while the set is searched or changed, not during
// file operations.
std::mutex g_handleLock;
std::unordered_set<KernelObject*>& LiveHandles()
{
    // Allocated once and never destroyed, so handles can still be looked up while static objects
    // are being torn down at exit.
    static auto& live = *new std::unordered_set<KernelObject*>;
    return live;
}

// Guards the table from a view's start address to its length. UnmapViewOfFile receives only the
// address, but munmap needs the length too.
std::mutex g_viewLock;
std::map<const void*, size_t>& LiveViews()
{
    static auto& views = *new std::map<const void*, size_t>;
    return views;
}

struct FileObject : KernelObject {
    int fd = -1;
    // The access asked for in CreateFileA. ReadFile, WriteFile and CreateFileMappingA check these
    // flags themselves, because a file opened with neither right still has a descriptor that could
    // be read.
    bool readable = false;
    bool writable = false;
    ~FileObject() override
    {
        if (fd >= 0) ::close(fd);
    }
};

// A mapping keeps its own descriptor, so it outlives a closed file handle.
struct MappingObject : KernelObject {
    int fd = -1;
    // The file's size when the mapping was made. MapViewOfFile checks its ranges against this
    // value, so later growth of the file is not visible through the mapping.
    uint64_t size = 0;
    ~MappingObject() override
    {
        if (fd >= 0) ::close(fd);
    }
};

// Null both for a handle that is not live and for a live one of another type, so a mapping handle
// passed to ReadFile fails like an unknown one.
template <typename T>
T* Lookup(HANDLE handle)
{
    return dynamic_cast<T*>(LookupKernelObject(handle));
}

// Must directly follow the failed system call, since another call in between could change errno.
// The FALSE it returns lets callers fail in a single statement.
BOOL FailWithErrno()
{
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}

BOOL Fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

}  // namespace

// Takes ownership of the object: from here on CloseHandle deletes it. The handle is the
// KernelObject address itself, which is what LookupKernelObject casts back to.
HANDLE RegisterKernelObject(KernelObject* object)
{
    std::lock_guard<std::mutex> lock(g_handleLock);
    LiveHandles().insert(object);
    return object;
}

KernelObject* LookupKernelObject(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
    std::lock_guard<std::mutex> lock(g_handleLock);
    // The cast pointer is only compared with the set's entries and not followed, so an arbitrary
    // handle value can be tested here.
    auto* object = static_cast<KernelObject*>(handle);
    return LiveHandles().count(object) ? object : nullptr;
}

namespace {

std::mutex g_reportedLock;
// Every directory GetCurrentDirectoryA has reported: host names, kept as they are.
std::vector<std::string>& ReportedDirectories()
{
    // Never destroyed: a thread may still build a path while the process ends.
    static auto& reported = *new std::vector<std::string>;
    return reported;
}

// Keeps each directory once, so repeated queries from the same place do not lengthen the list that
// every path conversion searches.
void RememberReportedDirectory(const std::string& directory)
{
    std::lock_guard<std::mutex> lock(g_reportedLock);
    auto& reported = ReportedDirectories();
    if (std::find(reported.begin(), reported.end(), directory) == reported.end()) reported.push_back(directory);
}

// How many leading characters of the path are a reported directory's own
// name (the longest one that is followed by a separator or the end).
size_t HostPrefixLength(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_reportedLock);
    size_t longest = 0;
    for (const std::string& directory : ReportedDirectories()) {
        // Only a longer match can replace the one found so far. This also skips an empty entry, so
        // back() below has a character to look at.
        if (directory.size() <= longest || path.compare(0, directory.size(), directory) != 0) continue;
        // The match must end at a whole name. With "/srv/a\b" reported, "/srv/a\b\x" matches 8
        // characters, but "/srv/a\bc" does not match, as a "c" follows. The root "/" ends in its
        // own separator, so anything may follow it.
        if (path.size() == directory.size() || path[directory.size()] == '\\' || path[directory.size()] == '/' ||
            directory.back() == '/')
            longest = directory.size();
    }
    return longest;
}

}  // namespace

// Converts a program path to a host path. A backslash is a legal character in a host directory
// name, so a reported prefix is left alone: with "/srv/a\b" reported, "/srv/a\b\x" becomes
// "/srv/a\b/x", where replacing every backslash would lead to another folder. Null gives an empty
// path.
std::string HostPath(const char* name)
{
    std::string path = name ? name : "";
    for (size_t i = HostPrefixLength(path); i < path.size(); ++i)
        if (path[i] == '\\') path[i] = '/';
    return path;
}

// Gives the open file the mode bits, and where possible the owner and group, of the file named by
// model. A model that does not exist counts as success, since there is nothing to copy; other
// failures to read it return false.
bool TakePermissionsOf(HANDLE handle, const char* model)
{
    auto* file = Lookup<FileObject>(handle);
    if (!file || !model) return false;
    struct stat info {};
    if (::stat(HostPath(model).c_str(), &info) != 0) return errno == ENOENT;
    // Ownership is kept where the process may give it (a save run by root
    // leaves the child's own file to the child); the mode bits always.
    struct stat own {};
    if (::fstat(file->fd, &own) == 0 && (own.st_uid != info.st_uid || own.st_gid != info.st_gid)) {
        if (::fchown(file->fd, info.st_uid, info.st_gid) != 0) {
            // Not ours to give: the bits below still say who may write.
        }
    }
    // The mode is set after the owner because changing the owner can clear the set-user-ID and
    // set-group-ID bits.
    return ::fchmod(file->fd, info.st_mode & 07777) == 0;
}

// Returns a name that reaches the open file itself, even if its original name has since been moved
// or replaced. It works only within this process and while the handle stays open, because it
// contains the descriptor number.
std::string OpenFileName(HANDLE handle, const char* name)
{
    auto* file = Lookup<FileObject>(handle);
    const std::string fallback = name ? name : "";
    if (!file) return fallback;
    const std::string own = "/proc/self/fd/" + std::to_string(file->fd);
    struct stat byName {}, byHandle {};
    if (::stat(own.c_str(), &byName) != 0 || ::fstat(file->fd, &byHandle) != 0) return fallback;
    // Device and inode together identify a file. If /proc is absent or leads elsewhere, the caller
    // gets its own name back unchanged.
    if (byName.st_dev != byHandle.st_dev || byName.st_ino != byHandle.st_ino) return fallback;
    return own;
}

}  // namespace plat

using plat::HostPath;

// Opens a file by translating access and disposition into open flags. Failure returns
// INVALID_HANDLE_VALUE, not null, so callers must compare with that value.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile)
{
    if (!name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool readable = access & GENERIC_READ;
    const bool writable = access & GENERIC_WRITE;
    int flags = O_CLOEXEC;
    flags |= readable && writable ? O_RDWR : writable ? O_WRONLY : O_RDONLY;
    std::string path = HostPath(name);
    struct stat before {};
    // Looked up before the open, because afterwards a file that was just created could not be told
    // from one that was already there.
    const bool existed = ::stat(path.c_str(), &before) == 0;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    // Without O_CREAT a missing file makes the open fail, unlike CREATE_ALWAYS, which empties an
    // existing file or makes a new one.
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    // A read-only open of a directory would succeed on the host, so directories are refused here.
    if (existed && S_ISDIR(before.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // POSIX leaves O_TRUNC on a read-only descriptor undefined, so emptying a file requires write
    // access.
    if ((flags & O_TRUNC) && !writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : plat::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto* file = new plat::FileObject;
    file->fd = fd;
    file->readable = readable;
    file->writable = writable;
    // Opening over an existing file with a creating disposition succeeds and says so.
    const bool creating = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    SetLastError(creating && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return plat::RegisterKernelObject(file);
}

// Reads until count bytes have arrived or the file ends, since one system read may return fewer.
// At the end of the file it succeeds with a short or zero count, so callers must check the count
// as well as the result.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read) *read = 0;
    auto* file = plat::Lookup<plat::FileObject>(handle);
    if (!file) return plat::Fail(ERROR_INVALID_HANDLE);
    if (overlapped) return plat::Fail(ERROR_NOT_SUPPORTED);
    if (!file->readable) return plat::Fail(ERROR_ACCESS_DENIED);
    if (count && !buffer) return plat::Fail(ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(file->fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Bytes read before the error are already in the buffer and the file position has
            // moved past them, so their number is still reported.
            if (read) *read = done;
            return plat::FailWithErrno();
        }
        if (n == 0) break;   // end of file: success with fewer bytes
        done += static_cast<DWORD>(n);
    }
    if (read) *read = done;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Repeats the system write until all count bytes are accepted, as one call may take only part of
// them. Success means the system has the data; FlushFileBuffers is what forces it to the disk.
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written) *written = 0;
    auto* file = plat::Lookup<plat::FileObject>(handle);
    if (!file) return plat::Fail(ERROR_INVALID_HANDLE);
    if (overlapped) return plat::Fail(ERROR_NOT_SUPPORTED);
    if (!file->writable) return plat::Fail(ERROR_ACCESS_DENIED);
    if (count && !buffer) return plat::Fail(ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    auto* bytes = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t n = ::write(file->fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (written) *written = done;
            return plat::FailWithErrno();
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Moves the file position and returns the low 32 bits of the new one. The low half can equal
// INVALID_SET_FILE_POINTER at a valid position, so the last error is cleared on success for
// callers to tell the two apart.
DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method)
{
    auto* file = plat::Lookup<plat::FileObject>(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // The low half is made unsigned first so that its sign does not overwrite the high half. High
    // 1 and low 0 give 4294967296; high -1 and low -10 give -10. Without a high half the distance
    // is a plain signed 32-bit value.
    int64_t offset = distanceHigh ? (static_cast<int64_t>(*distanceHigh) << 32) | static_cast<uint32_t>(distance)
                                  : static_cast<int64_t>(distance);
    int whence;
    switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
    }
    off_t result = ::lseek(file->fd, offset, whence);
    if (result < 0) {
        SetLastError(plat::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    // A position that needs more than 32 bits cannot be returned without a place for its high
    // half.
    if (!distanceHigh && result > 0xFFFFFFFFll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(result) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(result);
}

// Asks the descriptor for the size, which leaves the file position alone. A size of 5 GiB comes
// back as high half 1 and low half 1073741824.
DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh)
{
    auto* file = plat::Lookup<plat::FileObject>(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    struct stat info {};
    if (::fstat(file->fd, &info) != 0) {
        SetLastError(plat::ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE handle)
{
    auto* file = plat::Lookup<plat::FileObject>(handle);
    if (!file) return plat::Fail(ERROR_INVALID_HANDLE);
    if (::fsync(file->fd) != 0) return plat::FailWithErrno();
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    plat::KernelObject* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(plat::g_handleLock);
        auto& live = plat::LiveHandles();
        auto found = (handle && handle != INVALID_HANDLE_VALUE) ? live.find(static_cast<plat::KernelObject*>(handle))
                                                                : live.end();
        if (found == live.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = *found;
        // Once the entry is gone under the lock, a second close of the same handle finds nothing
        // and fails, so the object is deleted only once. The deletion itself, with its system
        // call, runs outside the lock.
        live.erase(found);
    }
    delete object;
    return TRUE;
}

// Supports only unnamed, read-only mappings of the whole file; a name, another protection or an
// explicit size is refused. Failure returns null here, unlike CreateFileA.
HANDLE CreateFileMappingA(HANDLE handle, LPSECURITY_ATTRIBUTES security, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name)
{
    auto* file = plat::Lookup<plat::FileObject>(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (protect != PAGE_READONLY || name || maximumSizeHigh || maximumSizeLow) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (!file->readable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(file->fd, &info) != 0) {
        SetLastError(plat::ErrorFromErrno(errno));
        return nullptr;
    }
    if (info.st_size == 0) {   // an empty file cannot be mapped
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int fd = ::fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(plat::ErrorFromErrno(errno));
        return nullptr;
    }
    auto* mapping = new plat::MappingObject;
    mapping->fd = fd;
    mapping->size = static_cast<uint64_t>(info.st_size);
    SetLastError(ERROR_SUCCESS);
    return plat::RegisterKernelObject(mapping);
}

// Maps part of the file for reading; a length of 0 means everything from the offset to the end.
// The view stays valid after the mapping and file handles are closed, until UnmapViewOfFile.
LPVOID MapViewOfFile(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes)
{
    auto* mapping = plat::Lookup<plat::MappingObject>(handle);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (access != FILE_MAP_READ) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    // The offset is compared with the size first so that the subtraction cannot wrap, and mmap
    // needs it on a page boundary. With 4096-byte pages and a 10000-byte file, offset 4096 allows
    // up to 5904 bytes.
    if (offset >= mapping->size || offset % page != 0 || bytes > mapping->size - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    size_t length = bytes ? bytes : static_cast<size_t>(mapping->size - offset);
    void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, mapping->fd, static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        SetLastError(plat::ErrorFromErrno(errno));
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(plat::g_viewLock);
        plat::LiveViews()[view] = length;
    }
    SetLastError(ERROR_SUCCESS);
    return view;
}

// Accepts only the exact address MapViewOfFile returned; an address inside a view is not found and
// fails.
BOOL UnmapViewOfFile(LPCVOID base)
{
    size_t length = 0;
    {
        std::lock_guard<std::mutex> lock(plat::g_viewLock);
        auto& views = plat::LiveViews();
        auto found = views.find(base);
        if (found == views.end()) return plat::Fail(ERROR_INVALID_PARAMETER);
        length = found->second;
        // Removed before munmap: once the range is free, another thread may map a view at the same
        // address, and erasing afterwards would drop that view's entry.
        views.erase(found);
    }
    if (::munmap(const_cast<void*>(base), length) != 0) return plat::FailWithErrno();
    return TRUE;
}

BOOL DeleteFileA(LPCSTR name)
{
    if (!name) return plat::Fail(ERROR_INVALID_PARAMETER);
    std::string path = HostPath(name);
    struct stat info {};
    // Uses lstat, so a symbolic link to a directory is not taken for one, and unlink removes the
    // link itself.
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return plat::Fail(ERROR_ACCESS_DENIED);
    if (::unlink(path.c_str()) != 0) return plat::FailWithErrno();
    return TRUE;
}

namespace {

// Makes a rename durable: the directory entry itself is flushed. False, with
// the last error set, when the folder cannot be opened or flushed.
bool SyncParentDirectory(const std::string& path)
{
    std::string dir = ".";
    // "save.dat" gives ".", "/save.dat" gives "/" and "a/save.dat" gives "a".
    size_t slash = path.find_last_of('/');
    if (slash == 0) dir = "/";
    else if (slash != std::string::npos) dir = path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return plat::FailWithErrno();
    const bool synced = ::fsync(fd) == 0;
    // Kept before close, which may change errno.
    const int error = errno;
    ::close(fd);
    if (!synced) {
        SetLastError(plat::ErrorFromErrno(error));
        return false;
    }
    return true;
}

// The desktop's read-only attribute: nobody may write the file, or this
// process may not. The first half holds for a process that may write
// everything (root) too.
bool IsReadOnly(const std::string& path, const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

// Renames a file, replacing an existing target only when MOVEFILE_REPLACE_EXISTING is set. Both
// names must be on the same file system, because rename does not copy.
BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags)
{
    if (!existing || !target) return plat::Fail(ERROR_INVALID_PARAMETER);
    std::string from = HostPath(existing);
    std::string to = HostPath(target);
    if (flags & MOVEFILE_REPLACE_EXISTING) {
        struct stat info {};
        // The host's rename asks for rights on the folder and not on the replaced file, so a
        // read-only target has to be refused here. A target that does not exist passes.
        if (::stat(to.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || IsReadOnly(to, info)))
            return plat::Fail(ERROR_ACCESS_DENIED);
        if (::rename(from.c_str(), to.c_str()) != 0) return plat::FailWithErrno();
    } else {
        // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step as the
        // rename.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL && errno != ENOSYS) return plat::FailWithErrno();
            // The file system cannot refuse to replace by itself: check first.
            struct stat info {};
            if (::lstat(to.c_str(), &info) == 0) return plat::Fail(ERROR_ALREADY_EXISTS);
            if (::rename(from.c_str(), to.c_str()) != 0) return plat::FailWithErrno();
        }
    }
    // The rename has already happened here, so FALSE from this step means only that the folder
    // could not be flushed. The file's contents are not flushed by this call.
    if ((flags & MOVEFILE_WRITE_THROUGH) && !SyncParentDirectory(to)) return FALSE;
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string path = HostPath(name);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        SetLastError(plat::ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (IsReadOnly(path, info)) attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands for no other attribute, so it is not combined with the rest.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security)
{
    if (!name || !*name) return plat::Fail(ERROR_PATH_NOT_FOUND);
    std::string path = HostPath(name);
    if (::mkdir(path.c_str(), 0777) != 0) {
        // For mkdir this means that a parent folder is missing, since only the last part of the
        // path is created.
        if (errno == ENOENT) return plat::Fail(ERROR_PATH_NOT_FOUND);
        return plat::FailWithErrno();
    }
    return TRUE;
}

// Returns the length without the terminator on success, but the size needed with it when the
// buffer is null or too small. For "/home" a 6-byte buffer gives 5, and a 5-byte one gives 6 and
// is left untouched. 0 means failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    std::string cwd;
    // Doubles the buffer from 256 bytes up to 1 MiB while getcwd reports it as too small. Clearing
    // cwd after each such try lets the empty check below recognise that no size was enough.
    for (size_t size = 256; size <= (1u << 20); size *= 2) {
        cwd.resize(size);
        if (::getcwd(cwd.data(), size)) {
            cwd.resize(std::strlen(cwd.c_str()));
            break;
        }
        if (errno != ERANGE) {
            SetLastError(plat::ErrorFromErrno(errno));
            return 0;
        }
        cwd.clear();
    }
    if (cwd.empty()) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    // Recorded even when the buffer proves too small, and before the name reaches the caller, so
    // HostPath already knows it when paths built from it come back.
    plat::RememberReportedDirectory(cwd);
    const DWORD needed = static_cast<DWORD>(cwd.size() + 1);
    if (!buffer || bufferLength < needed) return needed;
    std::memcpy(buffer, cwd.c_str(), needed);
    return needed - 1;
}

