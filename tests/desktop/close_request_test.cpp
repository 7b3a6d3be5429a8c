// The desktop's close requests while a picture dialog is open, on a real X
// server with the sdl backend: Alt+F4 takes the dialog away as Escape and the
// program stays; SIGTERM ends the dialog and closes the program in order, its
// page saved, whatever more end requests come while it closes.
#include "program_process.h"
#include "temp_runtime.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#ifdef PLUMWIK_PROGRAM_PATH

namespace {

namespace fs = std::filesystem;
using desktop_test::XSession;
using desktop_test::XvfbAvailable;

constexpr const char* kTitle = "Plumwik 3";

class CloseRequests : public desktop_test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(m_x.Start(false, 1024, 768)) << "Xvfb did not start";
        // Every hint already seen: the only dialog is the one the test opens.
        PrepareRunFolder();
    }

    bool WaitForWindow() { return desktop_test::WaitForShownWindow(m_x, kTitle, 10000) != 0; }

    // The mean difference per channel of the screen's middle (where the
    // 360 by 360 picture dialogs stand) from the given screenshot.
    double MiddleDifference(const std::vector<uint8_t>& before)
    {
        std::vector<uint8_t> now;
        if (!m_x.Screenshot(&now) || now.size() != before.size()) return 1e9;
        double sum = 0;
        int n = 0;
        for (int y = 384 - 170; y < 384 + 170; y += 2) {
            for (int x = 512 - 170; x < 512 + 170; x += 2) {
                const uint32_t a = m_x.PixelAt(before, x, y), b = m_x.PixelAt(now, x, y);
                for (int shift = 0; shift < 24; shift += 8) sum += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
                n += 3;
            }
        }
        return sum / n;
    }

    void Key(const char* key) { m_x.Run(std::string("xdotool key ") + key); }
    static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // Started, on the page, with the about picture open; the page's screenshot.
    bool OpenAboutOverThePage(std::vector<uint8_t>* page)
    {
        if (!WaitForWindow()) return false;
        Pause(800);
        Key("Return");
        Pause(1000);
        if (!m_x.Screenshot(page)) return false;
        Key("i");
        Pause(800);
        return MiddleDifference(*page) > 10;   // the about picture stands there
    }

    int PageFiles()
    {
        int count = 0;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(m_folder / "save3", error))
            count += entry.path().extension() == ".sav";
        return count;
    }
};

TEST_F(CloseRequests, AltF4DuringAPictureDialogIsItsEscape)
{
    ProgramProcess program(m_folder);
    std::vector<uint8_t> page;
    ASSERT_TRUE(OpenAboutOverThePage(&page));
    Key("alt+F4");
    Pause(800);
    EXPECT_LT(MiddleDifference(page), 3);   // the dialog went, the page is back
    int code = -1;
    EXPECT_FALSE(program.WaitForExit(500, &code)) << "the program closed";
    // And Alt+F4 with no dialog open closes it, as ever.
    Key("alt+F4");
    ASSERT_TRUE(program.WaitForExit(5000, &code));
    EXPECT_EQ(code, 0);
}

#ifdef DESKTOP_SEND_CLOSE
// The window manager's close is a close request too (not SDL's quit, which
// would end the program): the dialog takes it as Escape; with no dialog open
// the program closes.
TEST_F(CloseRequests, TheWindowManagersCloseDuringAPictureDialogIsItsEscape)
{
    ProgramProcess program(m_folder);
    std::vector<uint8_t> page;
    ASSERT_TRUE(OpenAboutOverThePage(&page));
    const std::string close = std::string("'" DESKTOP_SEND_CLOSE "' ") + std::to_string(m_x.FindWindow(kTitle));
    ASSERT_EQ(m_x.Run(close), 0);
    Pause(800);
    EXPECT_LT(MiddleDifference(page), 3);
    int code = -1;
    EXPECT_FALSE(program.WaitForExit(500, &code)) << "the program closed";
    ASSERT_EQ(m_x.Run(close), 0);
    ASSERT_TRUE(program.WaitForExit(5000, &code));
    EXPECT_EQ(code, 0);
}
#endif

TEST_F(CloseRequests, SigtermDuringAPictureDialogEndsItAndClosesInOrder)
{
    ProgramProcess program(m_folder);
    std::vector<uint8_t> page;
    ASSERT_TRUE(OpenAboutOverThePage(&page));
    fs::remove_all(m_folder / "save3" );   // the about command saved the page; the close must again
    fs::create_directories(m_folder / "save3");
    program.Signal(SIGTERM);
    int code = -1;
    ASSERT_TRUE(program.WaitForExit(5000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(PageFiles(), 1);
}

// End requests that keep coming while the program closes (a session that
// ends sends SIGTERM again and again): the close runs to its end, with the
// exit status 0, however late in the close one comes.
TEST_F(CloseRequests, EndRequestsThatKeepComingWhileTheProgramClosesLeaveItsExitStatus0)
{
    ProgramProcess program(m_folder);
    ASSERT_TRUE(WaitForWindow());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int code = -1;
    bool ended = false;
    for (int i = 0; i < 5000 && !ended; ++i) {
        program.Signal(SIGTERM);
        ended = program.WaitForExit(1, &code);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, 0);
}

}  // namespace

#endif
