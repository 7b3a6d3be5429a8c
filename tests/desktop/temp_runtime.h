// A private runtime folder per test, so locks and sockets of tests running in
// parallel never meet.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// Points XDG_RUNTIME_DIR at a freshly made folder for the object's lifetime, then puts the old
// value back and deletes the folder, so it has to outlive the processes that use it.
class TempRuntimeFolder {
public:
    TempRuntimeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "plumwik-desktop-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
        // m_hadOld tells an unset variable from one set to an empty string, so the destructor can
        // restore either.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            m_hadOld = true;
            m_old = old;
        }
        setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
    }
    ~TempRuntimeFolder()
    {
        if (m_hadOld) setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::string m_old;
    bool m_hadOld = false;
};
