// Writing one of the program's own files without ever losing the previous
// version: the new bytes go to a temporary file beside the target (same
// folder, so the same file system), which is flushed to the disk and then put
// in place by one atomic rename. A full disk, an I/O error or a crash in the
// middle leaves the old file as it was. A temporary left by an interrupted
// save is removed first and the new one made exclusively, so a link found
// under its name is never followed; the new file takes the old one's
// permissions, and a read-only file is not replaced.
#pragma once

#include "document/binary_stream.h"
#include "platform/types.h"

#include <memory>
#include <string>

class CFileReplacement {
public:
    explicit CFileReplacement(const std::string& path);
    ~CFileReplacement();   // removes the temporary file unless it was put in place
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    // An output stream on the temporary file. The log line names the target,
    // exactly as a stream opened on the target itself would. Throws the
    // stream's "couldn't open file" when the temporary file cannot be made.
    std::unique_ptr<CBinaryOutStream> Open();
    // Closes the stream, flushes the file to the disk and renames it over the
    // target. False on any failure; the target is then untouched and the
    // temporary file gone.
    bool Commit(std::unique_ptr<CBinaryOutStream> stream);

    const std::string& TemporaryPath() const { return m_temporary; }

private:
    void Discard();
    void CloseTemporary();

    std::string m_target;
    std::string m_temporary;
    HANDLE m_hTemporary = INVALID_HANDLE_VALUE;   // held open from its creation to the rename
    bool m_pending = false;   // a temporary file of ours exists
};
