// Logging switched on inside a temporary working directory with a clock the
// test sets, so log lines can be compared byte for byte.
#pragma once

#include "diagnostics/log.h"
#include "platform/system.h"
#include "support/temp_dir.h"

#include <atomic>
#include <string>

namespace testsupport {

inline std::atomic<uint32_t> g_fakeClock{0};
inline uint32_t FakeClock()
{
    return g_fakeClock.load();
}

class LogCapture {
public:
    LogCapture() : m_cwd(m_dir.path())
    {
        m_previous = LogEnabled;
        LogEnabled = 1;
        g_fakeClock = 0;
        plat::SetClockOverride(&FakeClock);
    }
    ~LogCapture()
    {
        plat::SetClockOverride(nullptr);
        LogEnabled = m_previous;
    }
    // Everything logged so far.
    std::string Text() const { return ReadText(m_dir / "log.txt"); }
    // Lines as written with a clock of 0: "0:  <message>\r\n" each.
    static std::string Lines(std::initializer_list<const char*> messages)
    {
        std::string out;
        for (const char* m : messages) out += std::string("0:  ") + m + "\r\n";
        return out;
    }
    const TempDir& dir() const { return m_dir; }

private:
    TempDir m_dir;
    ScopedCwd m_cwd;
    int m_previous = 0;
};

}  // namespace testsupport
