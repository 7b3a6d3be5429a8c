// The start-up check that every picture file the program will ever need is
// present and whole, so that a missing or damaged file is named once, at
// start, instead of showing up later as a blank button, a failed sticker or
// another page's picture. A file counts as present when it can be opened for
// reading, and as whole when its header describes a picture its reader takes
// and the file is long enough for it; its pixels are not read.
#pragma once

#include "imaging/picture_check.h"

#include <cstdint>
#include <string>

// One checker per table or file, short-lived.
class CFileCheck {
public:
    explicit CFileCheck(const std::string& base);
    virtual ~CFileCheck();
    virtual bool IsPresent() const = 0;
    virtual const char* GetPathText() const;
    virtual std::string GetPath() const;
    // The file tried last opened but holds no whole picture.
    bool IsDamaged() const { return m_nStatus == kDamaged; }

protected:
    // Status values.
    static constexpr int32_t kNotTried = 0;
    static constexpr int32_t kFailed = 1;
    static constexpr int32_t kOpened = 2;
    static constexpr int32_t kDamaged = 3;

    // Tries base + name; true when it opened and holds a whole picture for
    // the reader.
    bool TryOpen(const char* name, PictureReader reader);

    std::string m_strBase;
    std::string m_strPath;
    int32_t m_nStatus = kNotTried;
};

// Tries the names of a table in order and stops at the first that fails.
class CFileListCheck : public CFileCheck {
public:
    CFileListCheck(const std::string& base, const char* const* names, int count,
                   PictureReader reader = PictureReader::Section);
    bool IsPresent() const override;
};

class CSingleFileCheck : public CFileCheck {
public:
    CSingleFileCheck(const std::string& base, const char* name, PictureReader reader = PictureReader::Section);
    bool IsPresent() const override;
};

// Runs the whole check when constructed (the caller logs
// "CCheckFile CheckMissingFiles." just before).
class CCheckFile {
public:
    explicit CCheckFile(const std::string& base);

    // Non-zero when a file is missing or damaged; GetMissingFile names it.
    int32_t IsFileMissing() const { return m_bMissing; }
    bool IsFileDamaged() const { return m_bDamaged; }
    std::string GetMissingFile() const { return m_strMissing; }

private:
    void CheckMissingFiles(const std::string& base);

    int32_t m_bMissing = 0;
    bool m_bDamaged = false;
    std::string m_strMissing;
};
