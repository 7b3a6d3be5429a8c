// The application directory for the lifetime of the object.
#pragma once

#include "imaging/app_directory.h"

#include <string>

namespace testsupport {

class ScopedAppDirectory {
public:
    explicit ScopedAppDirectory(const std::string& dir) : m_previous(AppDirectory) { AppDirectory = dir; }
    ~ScopedAppDirectory() { AppDirectory = m_previous; }
    ScopedAppDirectory(const ScopedAppDirectory&) = delete;
    ScopedAppDirectory& operator=(const ScopedAppDirectory&) = delete;

private:
    std::string m_previous;
};

}  // namespace testsupport
