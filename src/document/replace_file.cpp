#include "document/replace_file.h"

#include "diagnostics/log.h"
#include "platform/files.h"

namespace {

// The stream logs the path it opens; here that would be the temporary name,
// so its line is held back and the target's line written instead.
class LogSilence {
public:
    LogSilence() : m_saved(LogEnabled) { LogEnabled = 0; }
    ~LogSilence() { LogEnabled = m_saved; }

private:
    int m_saved;
};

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
    std::unique_ptr<CBinaryOutStream> stream;
    const char* error = nullptr;
    {
        LogSilence silence;
        try {
            stream = std::make_unique<CBinaryOutStream>(m_temporary);
        } catch (const StreamError& e) {
            error = e.text;
        }
    }
    WriteLog("%s", m_target.c_str());
    if (error) throw StreamError{error};
    return stream;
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
