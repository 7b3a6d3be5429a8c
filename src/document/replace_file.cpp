#include "document/replace_file.h"

#include "platform/files.h"

namespace {

bool FlushToDisk(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const BOOL flushed = FlushFileBuffers(file);
    const BOOL closed = CloseHandle(file);
    return flushed && closed;
}

}  // namespace

CFileReplacement::CFileReplacement(const std::string& path) : m_target(path), m_temporary(path + ".tmp") {}

CFileReplacement::~CFileReplacement()
{
    Discard();
}

void CFileReplacement::Discard()
{
    if (!m_pending) return;
    DeleteFileA(m_temporary.c_str());
    m_pending = false;
}

std::unique_ptr<CBinaryOutStream> CFileReplacement::Open()
{
    m_pending = true;
    return std::make_unique<CBinaryOutStream>(m_temporary, m_target);
}

bool CFileReplacement::Commit(std::unique_ptr<CBinaryOutStream> stream)
{
    if (!stream || !m_pending) return false;
    stream->close();
    const bool written = !stream->fail();
    stream.reset();
    if (!written || !FlushToDisk(m_temporary)
        || !MoveFileExA(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        return false;
    }
    m_pending = false;
    return true;
}
