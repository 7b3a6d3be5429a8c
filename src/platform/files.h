// Files, memory mappings, directories and the current directory, with the
// names and results of the desktop API the system was designed against.
//
// Names keep their backslashes ("\data3\s0101.dat", "C:\x" style full paths
// built by prefixing the application directory); every call below maps them
// to host paths with plat::HostPath before it reaches the file system.
//
// Failures return FALSE, INVALID_HANDLE_VALUE, null or the documented
// sentinel, and leave a code for GetLastError (platform/system.h).
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <string>

namespace plat {

// Base of every kernel handle (files, mappings, mutexes). A HANDLE given out
// by the platform points at one of these; CloseHandle deletes it.
struct KernelObject {
    virtual ~KernelObject();
};

// Makes a handle known to CloseHandle and the handle checks (the object now
// belongs to the handle table). Other kernel objects (mutexes) use these too.
HANDLE RegisterKernelObject(KernelObject* object);
// The live object behind a handle, or null for a handle that is not open.
KernelObject* LookupKernelObject(HANDLE handle);

// "\data3\x.dat" -> "/data3/x.dat": the backslashes of the names become '/'.
// A name that begins with a directory GetCurrentDirectoryA reported keeps
// that directory exactly as reported: a backslash is a legal character in a
// host folder's own name, and only the names appended to it use it as a
// separator.
std::string HostPath(const char* name);

// Gives an open file the permission bits (and, where the process may, the
// owner) of the file at `model`, so a file written in place of another keeps
// who may read and write it. True when done or when there is no such file.
bool TakePermissionsOf(HANDLE file, const char* model);
// A name that opens the very file behind the handle, whatever its own name
// points at by now ("/proc/self/fd/N"); `name` itself where the system
// offers no such names.
std::string OpenFileName(HANDLE file, const char* name);

}  // namespace plat

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Asynchronous I/O is not offered; the parameter must be null.
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

// Access and sharing.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u

// Creation dispositions.
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

// Attributes.
#define FILE_ATTRIBUTE_READONLY 0x1u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// SetFilePointer origins and its failure value.
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu

// Mappings (read-only only).
#define PAGE_READONLY 0x2u
#define FILE_MAP_READ 0x4u

// MoveFileExA: replace an existing target; the move is then one atomic rename.
// A read-only target is never replaced (ERROR_ACCESS_DENIED); with
// MOVEFILE_WRITE_THROUGH the folder is flushed too, and a failed flush fails
// the move (the rename itself may have happened).
#define MOVEFILE_REPLACE_EXISTING 0x1u
#define MOVEFILE_WRITE_THROUGH 0x8u

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
// Returns the new position's low 32 bits (INVALID_SET_FILE_POINTER on failure);
// distanceHigh, when given, holds the high 32 bits of the distance and receives those of the result.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
// Low 32 bits of the size; the high bits go to sizeHigh when given.
// INVALID_FILE_SIZE on failure (or a size whose low bits happen to be all ones
// with no place for the high bits: then GetLastError tells them apart).
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL FlushFileBuffers(HANDLE file);   // fsync
BOOL CloseHandle(HANDLE object);

// Only PAGE_READONLY mappings of the whole file (maximum size 0, 0) of a file
// opened for reading; the name must be null. Null on failure.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
// A view from the given offset (a multiple of the page size); bytes 0 = to the end.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes);
BOOL UnmapViewOfFile(LPCVOID base);

BOOL DeleteFileA(LPCSTR name);
// With MOVEFILE_REPLACE_EXISTING an existing target is replaced by one rename,
// so readers see the old or the new file, never a half-written one.
BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);
DWORD GetFileAttributesA(LPCSTR name);          // INVALID_FILE_ATTRIBUTES on failure
// One directory whose parent exists; ERROR_ALREADY_EXISTS if the name is taken.
BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security);
// With a buffer of at least the needed size: copies the directory with its
// terminating zero and returns the length without it. Otherwise (buffer too
// small or null) returns the size needed, terminating zero included. 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
