// Random-access file reading (by read-only memory mapping or plain reads),
// writing, path building and the directory operations.
#pragma once

#include "platform/types.h"

#include <string>

// The interface the image readers read through.
class CFile {
public:
    virtual ~CFile();
    // Non-zero (the file handle) on success, 0 (null) on failure.
    virtual HANDLE OpenRead(const char* name) = 0;
    virtual HANDLE OpenWrite(const char* name) = 0;
    virtual bool Close() = 0;
    // *delivered (when given) says how many bytes came. Reading from a mapping,
    // fewer than count is false; a plain read is false only when nothing could be read.
    virtual bool Read(void* buffer, DWORD count, DWORD* delivered = nullptr) = 0;
    // origin 0: from the start, 1: from the position, 2: offset bytes back from the end.
    virtual bool Seek(LONG offset, int origin) = 0;
    virtual LONG Tell() = 0;
    virtual DWORD GetLength() = 0;
    virtual bool Write(const void* buffer, DWORD count, DWORD* written = nullptr) = 0;
};

class CFileManager : public CFile {
public:
    explicit CFileManager(bool useMapping = true);
    ~CFileManager() override;
    CFileManager(const CFileManager&) = delete;
    CFileManager& operator=(const CFileManager&) = delete;

    // AppDirectory followed by the name; the name alone while AppDirectory is empty.
    static std::string MakePath(const char* name);

    HANDLE OpenRead(const char* name) override;
    HANDLE OpenWrite(const char* name) override;
    bool Close() override;
    bool Read(void* buffer, DWORD count, DWORD* delivered = nullptr) override;
    bool Seek(LONG offset, int origin) override;
    LONG Tell() override;
    DWORD GetLength() override;
    bool Write(const void* buffer, DWORD count, DWORD* written = nullptr) override;

    // Directory operations; relative paths are taken from the current directory.
    static int IsDirectory(const char* path);
    static int MakeDirectory(const char* path);
    // Creates the directory when it is missing, and logs the path either way.
    static void CheckForAndCreateDirectory(const char* path);

private:
    HANDLE AbandonOpen();   // undoes a half-done OpenRead, keeping its error code
    void ResetState();

    const BYTE* m_pView = nullptr;            // the mapped bytes, or none
    HANDLE m_hReadWrite = INVALID_HANDLE_VALUE;  // the handle plain reads and writes use
    DWORD m_nLength = 0;                      // taken at OpenRead; 0 after OpenWrite
    LONG m_nPosition = 0;                     // offset of the next read or write
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    HANDLE m_hMapping = nullptr;
    bool m_bUseMapping;
};
