// The directory operations of the file manager; the file operations are in
// imaging/file.cpp.
#include "diagnostics/log.h"
#include "imaging/file.h"
#include "platform/files.h"

int CFileManager::IsDirectory(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int CFileManager::MakeDirectory(const char* path)
{
    return CreateDirectoryA(path, nullptr);
}

void CFileManager::CheckForAndCreateDirectory(const char* path)
{
    // A failed creation (read-only medium, a plain file in the way) is not
    // reported beyond the log line: the later page writes fail on their own.
    if (!IsDirectory(path)) MakeDirectory(path);
    WriteLog("CFileManager::CheckForAndCreateDirectory %s", path ? path : "");
}
