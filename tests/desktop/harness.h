// What the desktop tests share beyond the session itself (xsession.h, which
// the benchmarks use too, without the test framework): xdotool, the folder
// the program runs in, and the fixture that holds them.
#pragma once

#include "temp_runtime.h"
#include "xsession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace desktop_test {

// Runs xdotool with the arguments on the session's display; a failure fails the test.
inline void Xdotool(const XSession& x, const std::string& arguments)
{
    ASSERT_EQ(x.Run("xdotool " + arguments), 0) << arguments;
}

// The build's pictures linked one by one into the folder's data3; the
// folder itself stays the program's to write its pages in.
inline void LinkTheData(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder / "data3");
    for (const auto& entry : fs::directory_iterator(fs::path(PLUMWIK_RUN_DIR) / "data3"))
        fs::create_symlink(entry.path(), folder / "data3" / entry.path().filename());
}

// The options file of a child who has seen every hint: no picture dialog
// stands between the test and the page.
inline void WriteEveryHintSeen(const std::filesystem::path& folder)
{
    std::ofstream options(folder / "options3.dta", std::ios::binary);
    const char bytes[32] = {8, 0, 0, 0, 'S', 'T', 'K', 'R', 'O', 'P', 'T', 'N', 0, 3};
    options.write(bytes, sizeof bytes);
}

// The window of that name that is on the screen, once there is one; 0
// after ms.
inline unsigned long WaitForShownWindow(const XSession& x, const std::string& name, int ms)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (unsigned long window = x.FindShownWindow(name)) return window;
        usleep(20000);
    }
    return 0;
}

// What a test of a probe program holds beside its test class: the session,
// a runtime folder of the test's own with the probe's log in it, and what a
// failed check prints beside itself (the log).
struct ProbeSession {
    std::string Dump() const { return ProbeLogDump(m_log); }
    void Xdotool(const std::string& arguments) { desktop_test::Xdotool(m_x, arguments); }

    TempRuntimeFolder m_runtime;
    XSession m_x;
    std::string m_log = m_runtime.path() + "/probe.log";
};

// A test of the program on a private X server: the session, a runtime
// folder of the test's own with the folder the program runs in, and what a
// failed check prints beside itself (the program's standard error).
class ProgramFolderTest : public ::testing::Test {
protected:
    // The run folder with the data linked in and every hint seen.
    void PrepareRunFolder()
    {
        m_folder = std::filesystem::path(m_runtime.path()) / "run";
        LinkTheData(m_folder);
        WriteEveryHintSeen(m_folder);
    }

    std::string Dump() const { return ProgramErrorDump(m_folder.string()); }
    void Xdotool(const std::string& arguments) { desktop_test::Xdotool(m_x, arguments); }

    TempRuntimeFolder m_runtime;
    XSession m_x;
    std::filesystem::path m_folder;
};

}  // namespace desktop_test
