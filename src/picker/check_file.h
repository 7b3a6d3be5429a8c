// The start-up check that every picture file the program will ever need is
// present, so that a missing file is named once, at start, instead of showing
// up later as a blank button or a failed sticker. A file counts as present
// exactly when it can be opened for reading; nothing is read from it.
#pragma once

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

protected:
    // Status values.
    static constexpr int32_t kNotTried = 0;
    static constexpr int32_t kFailed = 1;
    static constexpr int32_t kOpened = 2;

    // Tries base + name; true when it opened.
    bool TryOpen(const char* name);

    std::string m_strBase;
    std::string m_strPath;
    int32_t m_nStatus = kNotTried;
};

// Tries the names of a table in order and stops at the first that fails.
class CFileListCheck : public CFileCheck {
public:
    CFileListCheck(const std::string& base, const char* const* names, int count);
    bool IsPresent() const override;
};

class CSingleFileCheck : public CFileCheck {
public:
    CSingleFileCheck(const std::string& base, const char* name);
    bool IsPresent() const override;
};

// Runs the whole check when constructed (the caller logs
// "CCheckFile CheckMissingFiles." just before).
class CCheckFile {
public:
    explicit CCheckFile(const std::string& base);

    int32_t IsFileMissing() const { return m_bMissing; }
    std::string GetMissingFile() const { return m_strMissing; }

private:
    void CheckMissingFiles(const std::string& base);

    int32_t m_bMissing = 0;
    std::string m_strMissing;
};
