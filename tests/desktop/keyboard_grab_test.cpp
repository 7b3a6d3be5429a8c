// The parent's keyboard grab on a real X server with a window manager
// (openbox) and a second window to switch to: with keyboard-grab = yes the
// desktop's Alt+Tab, Super+D, Alt+F4 and Ctrl+Alt+Right leave the program in
// front, and the parent's Ctrl+Alt+Shift+Q still quits; without it Alt+Tab
// switches as the desktop always does.
#include "imaging/dib.h"
#include "program_process.h"
#include "temp_runtime.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef PLUMWIK_PROGRAM_PATH

namespace {

namespace fs = std::filesystem;
using desktop_test::XSession;

constexpr int kWaitMs = 10000;
constexpr const char* kTitle = "Plumwik 3";
constexpr const char* kOtherTitle = "Another program";

class KeyboardGrab : public desktop_test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        if (!desktop_test::XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(m_x.Start(true, 1024, 768)) << "Xvfb did not start";
        m_folder = fs::path(m_runtime.path()) / "run";
        desktop_test::LinkTheData(m_folder);
        // The window to switch to, there before the program.
        m_other = fork();
        if (m_other == 0) {
            setenv("DISPLAY", m_x.display().c_str(), 1);
            execlp("xmessage", "xmessage", "-title", kOtherTitle, "switch to me", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_NE(WaitFor(kOtherTitle), 0u) << "the second window did not appear";
    }
    void TearDown() override
    {
        if (m_other > 0) {
            kill(m_other, SIGKILL);
            waitpid(m_other, nullptr, 0);
        }
    }

    unsigned long WaitFor(const char* title) { return desktop_test::WaitForShownWindow(m_x, title, kWaitMs); }

    unsigned long ActiveWindow() const
    {
        return std::strtoul(m_x.Output("xdotool getactivewindow 2>/dev/null").c_str(), nullptr, 10);
    }

    // Waits until the program's start is over (its title screen painted in
    // full screen: the start button's face where it belongs) and its window
    // is the active one; false after a few seconds.
    bool StartedInFront(unsigned long window) const
    {
        CDIB face(1, 1);
        if (!face.Load((std::string(PLUMWIK_RUN_DIR) + "/data3/b0013.dat").c_str())) return false;
        const int fx = 20, fy = 25;   // a pixel of the face's body, in its normal cell
        const BYTE* bgr = face.PixelAddress(fx, fy);
        const uint32_t expected = uint32_t(bgr[2]) << 16 | bgr[1] << 8 | bgr[0];
        for (int waited = 0; waited < kWaitMs; waited += 20) {
            std::vector<uint8_t> shot;
            if (ActiveWindow() == window && m_x.Screenshot(&shot) && m_x.PixelAt(shot, 450 + fx, 538 + fy) == expected)
                return true;
            usleep(20000);
        }
        return false;
    }

    // Waits until the program holds the keyboard: it asks for it once its
    // window has the focus, which may come after its start is painted.
    bool HoldsTheKeyboard() const
    {
        for (int waited = 0; waited < kWaitMs; waited += 20) {
            if (m_x.KeyboardGrabbedByAClient()) return true;
            usleep(20000);
        }
        return false;
    }

    // The desktop has had time for a shortcut: the active window then.
    unsigned long ActiveAfter(const std::string& keys) const
    {
        EXPECT_EQ(m_x.Run("xdotool key --delay 50 " + keys), 0) << keys;
        usleep(700000);
        return ActiveWindow();
    }

    ProgramStart Start(bool grab) const
    {
        ProgramStart start;
        start.arguments = {"--set", std::string("keyboard-grab=") + (grab ? "yes" : "no")};
        start.environment["PLUMWIK_SYSTEM_CONFIG"] = (m_folder / "system.conf").string();
        start.environment["XDG_CONFIG_HOME"] = (m_folder / "config").string();
        return start;
    }

    pid_t m_other = -1;
};

TEST_F(KeyboardGrab, WithTheGrabAltTabAndSuperLeaveTheProgramInFrontAndCtrlAltShiftQQuits)
{
    ProgramProcess program(m_folder, Start(true));
    const unsigned long window = WaitFor(kTitle);
    ASSERT_NE(window, 0u) << Dump();
    ASSERT_TRUE(StartedInFront(window)) << Dump();
    ASSERT_TRUE(HoldsTheKeyboard()) << Dump();
    EXPECT_EQ(ActiveAfter("alt+Tab"), window);
    EXPECT_EQ(ActiveAfter("super+d"), window);
    EXPECT_EQ(ActiveAfter("alt+F4"), window);
    EXPECT_EQ(ActiveAfter("ctrl+alt+Right"), window);   // the window manager's next desktop
    EXPECT_NE(m_x.FindShownWindow(kTitle), 0u) << "the program's window was hidden";
    ASSERT_EQ(m_x.Run("xdotool key ctrl+alt+shift+q"), 0);
    int code = -1;
    EXPECT_TRUE(program.WaitForExit(kWaitMs, &code)) << Dump();
    EXPECT_EQ(code, 0);
}

TEST_F(KeyboardGrab, WithoutTheGrabAltTabSwitchesToTheOtherWindow)
{
    ProgramProcess program(m_folder, Start(false));
    const unsigned long window = WaitFor(kTitle);
    ASSERT_NE(window, 0u) << Dump();
    ASSERT_TRUE(StartedInFront(window)) << Dump();
    EXPECT_EQ(ActiveAfter("alt+Tab"), m_x.FindShownWindow(kOtherTitle)) << m_x.Output("xwininfo -root -tree");
}

}  // namespace

#endif
