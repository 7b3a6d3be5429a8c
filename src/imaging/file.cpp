/*
 * Opens one file at a time and tracks its length and a signed 32-bit position. Reads copy from a
 * mapped view or go through the file handle; writes use the handle alone. OpenRead and OpenWrite
 * first call Close, then set the state that Read, Seek and Write share. Seek changes only the
 * stored position, which the next transfer applies.
 */
#include "imaging/file.h"

#include "platform/files.h"
#include "platform/system.h"
#include "imaging/app_directory.h"

#include <cstring>
#include <limits>

CFile::~CFile() = default;

CFileManager::CFileManager(bool useMapping) : m_bUseMapping(useMapping) {}

CFileManager::~CFileManager()
{
    Close();
}

std::string CFileManager::MakePath(const char* name)
{
    // A null name yields the directory alone. No separator is inserted, so AppDirectory has to end
    // with its own.
    std::string relative = name ? name : "";
    if (AppDirectory.empty()) return relative;
    return AppDirectory + relative;
}

HANDLE CFileManager::OpenRead(const char* name)
{
    Close();   // a second open must not leak the first file
    std::string path = MakePath(name);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    m_hFile = file;

    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    // Positions are signed 32-bit: a file that does not fit is refused.
    if ((low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || high != 0 ||
        low > static_cast<DWORD>(std::numeric_limits<LONG>::max())) {
        // An oversized file is not an error to GetFileSize, so a code is supplied here; a failed
        // size query keeps its own code for AbandonOpen to hand on.
        if (high != 0 || low != INVALID_FILE_SIZE) SetLastError(ERROR_NOT_SUPPORTED);
        return AbandonOpen();
    }
    m_nLength = low;
    m_nPosition = 0;

    if (m_bUseMapping) {
        // Windows refuses to map an empty file, so it opens without a view and Read handles the
        // zero length.
        if (m_nLength > 0) {
            m_hMapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
            if (!m_hMapping) return AbandonOpen();
            m_pView = static_cast<const BYTE*>(MapViewOfFile(m_hMapping, FILE_MAP_READ, 0, 0, 0));
            if (!m_pView) return AbandonOpen();
        }
    } else {
        // Stays invalid in mapped mode, which is how Read tells the two modes apart.
        m_hReadWrite = file;
    }
    return file;
}

HANDLE CFileManager::AbandonOpen()
{
    // Saved first, because the cleanup calls below can overwrite it.
    DWORD cause = GetLastError();
    if (m_pView) UnmapViewOfFile(m_pView);
    if (m_hMapping) CloseHandle(m_hMapping);
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    ResetState();
    SetLastError(cause);
    return nullptr;
}

// Closes nothing itself: handles must be released before this forgets them.
void CFileManager::ResetState()
{
    m_pView = nullptr;
    m_hReadWrite = INVALID_HANDLE_VALUE;
    m_nLength = 0;
    m_nPosition = 0;
    m_hFile = INVALID_HANDLE_VALUE;
    m_hMapping = nullptr;
}

HANDLE CFileManager::OpenWrite(const char* name)
{
    Close();
    std::string path = MakePath(name);
    // CREATE_ALWAYS empties an existing file of that name.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    m_hFile = file;
    m_hReadWrite = file;
    m_nLength = 0;
    m_nPosition = 0;
    return file;
}

bool CFileManager::Close()
{
    DWORD firstError = ERROR_SUCCESS;
    // Keeps the first failure while the remaining handles are still tried. ERROR_GEN_FAILURE
    // stands in when a failed call left no code, so that it cannot pass for success.
    auto note = [&firstError](BOOL ok) {
        if (!ok && firstError == ERROR_SUCCESS) firstError = GetLastError() ? GetLastError() : ERROR_GEN_FAILURE;
    };
    if (m_pView) note(UnmapViewOfFile(m_pView));
    if (m_hMapping) note(CloseHandle(m_hMapping));
    if (m_hFile != INVALID_HANDLE_VALUE) note(CloseHandle(m_hFile));
    const bool allClosed = firstError == ERROR_SUCCESS;
    if (allClosed) ResetState();
    SetLastError(firstError);
    return allClosed;
}

bool CFileManager::Read(void* buffer, DWORD count, DWORD* delivered)
{
    const bool mapped = m_bUseMapping && m_hFile != INVALID_HANDLE_VALUE && m_hReadWrite == INVALID_HANDLE_VALUE;
    if (mapped) {
        bool complete = true;
        if (m_nLength == 0) {
            count = 0;
            complete = false;
        }
        const DWORD remaining = m_nLength - static_cast<DWORD>(m_nPosition);
        // With length 100 and position 90, a request for 20 copies 10, moves to 100 and returns
        // false.
        if (count > remaining) {
            count = remaining;
            SetLastError(ERROR_INVALID_PARAMETER);
            complete = false;
        }
        if (count > 0) std::memcpy(buffer, m_pView + m_nPosition, count);
        m_nPosition += static_cast<LONG>(count);
        if (delivered) *delivered = count;
        return complete;
    }

    if (m_hReadWrite == INVALID_HANDLE_VALUE || static_cast<DWORD>(m_nPosition) == m_nLength) {
        if (delivered) *delivered = 0;
        return false;
    }
    // Seek never touches the handle, so it is positioned before each transfer.
    if (SetFilePointer(m_hReadWrite, m_nPosition, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    DWORD got = 0;
    BOOL ok = ReadFile(m_hReadWrite, buffer, count, &got, nullptr);
    if (ok && got > 0) m_nPosition += static_cast<LONG>(got);
    if (delivered) *delivered = got;
    return ok;
}

bool CFileManager::Seek(LONG offset, int origin)
{
    // 64 bits keep position plus offset from overflowing before the range check.
    int64_t target;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<int64_t>(m_nPosition) + offset; break;
    // A positive offset counts backwards: length 100 and offset 10 give 90.
    case 2: target = static_cast<int64_t>(m_nLength) - offset; break;
    default: return false;
    }
    if (target < 0 || target > static_cast<int64_t>(m_nLength)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // A refused seek still moves, to the nearer end: target 150 in a 100-byte file leaves 100.
        m_nPosition = target < 0 ? 0 : static_cast<LONG>(m_nLength);
        return false;
    }
    m_nPosition = static_cast<LONG>(target);
    return true;
}

LONG CFileManager::Tell()
{
    return m_nPosition;
}

DWORD CFileManager::GetLength()
{
    return m_nLength;
}

bool CFileManager::Write(const void* buffer, DWORD count, DWORD* written)
{
    if (written) *written = 0;
    // Positions are signed 32-bit; a write that would pass the largest one is refused.
    if (count > static_cast<DWORD>(std::numeric_limits<LONG>::max() - m_nPosition)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (SetFilePointer(m_hReadWrite, m_nPosition, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    DWORD done = 0;
    if (!WriteFile(m_hReadWrite, buffer, count, &done, nullptr)) return false;
    // Advances by what was really written, which may be less than count.
    m_nPosition += static_cast<LONG>(done);
    if (written) *written = done;
    return true;
}
