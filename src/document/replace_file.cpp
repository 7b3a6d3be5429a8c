#include "document/replace_file.h"

#include "diagnostics/log.h"
#include "platform/files.h"

CFileReplacement::CFileReplacement(const std::string& path) : m_target(path), m_temporary(path + ".tmp") {}

CFileReplacement::~CFileReplacement()
{
    Discard();
}

void CFileReplacement::CloseTemporary()
{
    if (m_hTemporary == INVALID_HANDLE_VALUE) return;
    CloseHandle(m_hTemporary);
    m_hTemporary = INVALID_HANDLE_VALUE;
}

void CFileReplacement::Discard()
{
    CloseTemporary();
    if (!m_pending) return;
    DeleteFileA(m_temporary.c_str());
    m_pending = false;
}

std::unique_ptr<CBinaryOutStream> CFileReplacement::Open()
{
    Discard();
    // Whatever holds the name from an interrupted save goes: a link is
    // removed itself, never what it points at. A directory stays, and then
    // nothing can be written.
    DeleteFileA(m_temporary.c_str());
    m_hTemporary = CreateFileA(m_temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hTemporary == INVALID_HANDLE_VALUE) {
        WriteLog("%s", m_target.c_str());   // as the stream on the target would have logged it
        throw StreamError{kStreamCouldntOpen};
    }
    m_pending = true;
    // The stream opens the file just made through its handle, so a name
    // changed in the meantime cannot send the bytes elsewhere.
    auto stream = std::make_unique<CBinaryOutStream>(plat::OpenFileName(m_hTemporary, m_temporary.c_str()), m_target);
    // Only now, so that the stream's own opening is not refused by them.
    if (!plat::TakePermissionsOf(m_hTemporary, m_target.c_str())) throw StreamError{kStreamCouldntOpen};
    return stream;
}

bool CFileReplacement::Commit(std::unique_ptr<CBinaryOutStream> stream)
{
    if (!stream || !m_pending) return false;
    stream->close();
    const bool written = !stream->fail();
    stream.reset();
    const bool flushed = written && FlushFileBuffers(m_hTemporary);
    CloseTemporary();
    if (!flushed ||
        !MoveFileExA(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        return false;
    }
    m_pending = false;
    return true;
}
