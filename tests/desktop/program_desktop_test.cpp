// The program itself on a real X server with the sdl backend: full screen,
// the title, Enter, a sticker placed with the mouse, Alt+F4, a second copy.
#include "program_desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#ifdef PLUMWIK_PROGRAM_PATH

namespace {

using namespace program_desktop;


TEST_F(ProgramDesktop, StartsFullScreenOnTheTitleAndAPlacedStickerIsKeptAfterAltF4)
{
    ProgramProcess program(m_folder);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    const std::string info = m_x.Output("xwininfo -id " + std::to_string(window));
    EXPECT_NE(info.find("Width: 1024"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 768"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left X:  0"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  0"), std::string::npos) << info;

    // The title picture (m0005, 460 by 468 at (282, 150)) and the start button.
    EXPECT_LT(SettledDifference(282 + 130, 150 + 100, "m0005.dat", 130, 100, 200, 200), 4) << Dump();
    EXPECT_LT(SettledDifference(450, 538, "b0013.dat", 0, 0, 124, 50), 4) << Dump();

    StartThePage(window);
    PlaceTheFirstStickerAt500By400();
    const SIZE sticker = StickerSize("s0101.dat");
    const int w = sticker.cx, h = sticker.cy;
    // The middle of the sticker is under the click.
    EXPECT_LT(SettledDifference(500 - 8, 400 - 8, "s0101.dat", w / 2 - 8, h / 2 - 8, 16, 16, 8), 8) << Dump();

    Xdotool("key alt+F4");
    int code = -1;
    ASSERT_TRUE(program.WaitForExit(kWait, &code)) << Dump();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(m_x.FindWindow(kTitle), 0u);

    std::ifstream in(m_folder / "save3" / "page01.sav", std::ios::binary);
    std::string page(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(page.size(), 16u + 20u) << "one sticker record";
    EXPECT_EQ(LittleEndian(page, 16), 0);                        // catalogue index: category 1, item 1
    EXPECT_EQ(LittleEndian(page, 20), 500 - 90 - w / 2);          // x: centred on the click
    EXPECT_EQ(LittleEndian(page, 24), 400 - 90 - h / 2);          // y
}

// The keys with Ctrl on a real desktop: a sticker placed, taken back,
// done again, and the page saved as a picture in the home's Pictures.
TEST_F(ProgramDesktop, CtrlZTakesAStickerBackCtrlYPutsItAgainAndCtrlSSavesThePicture)
{
    ProgramStart start;
    start.environment = {{"HOME", m_folder.string()}, {"XDG_CONFIG_HOME", ""}};
    ProgramProcess program(m_folder, start);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    StartThePage(window);
    PlaceTheFirstStickerAt500By400();
    const SIZE sticker = StickerSize("s0101.dat");
    const int w = sticker.cx, h = sticker.cy;
    auto stickerShown = [&](double tolerance) {
        return SettledDifference(500 - 8, 400 - 8, "s0101.dat", w / 2 - 8, h / 2 - 8, 16, 16, tolerance);
    };
    EXPECT_LT(stickerShown(8), 8) << Dump();
    Xdotool("mousemove 700 600");
    Xdotool("key ctrl+z");
    // Gone: the middle of the sticker is plainly not on the screen.
    double gone = 0;
    for (int attempt = 0; attempt < 50 && gone < 30; ++attempt) {
        gone = stickerShown(255);
        if (gone < 30) usleep(50000);
    }
    EXPECT_GE(gone, 30) << Dump();
    Xdotool("key ctrl+y");
    EXPECT_LT(stickerShown(8), 8) << Dump();
    Xdotool("key ctrl+s");
    const fs::path pictures = m_folder / "Pictures" / "Plumwik";
    bool saved = false;
    for (int attempt = 0; attempt < 100 && !saved; ++attempt) {
        saved = fs::is_directory(pictures) && !fs::is_empty(pictures);
        if (!saved) usleep(50000);
    }
    EXPECT_TRUE(saved) << Dump();

    Xdotool("key alt+F4");
    int code = -1;
    ASSERT_TRUE(program.WaitForExit(kWait, &code)) << Dump();
    std::ifstream in(m_folder / "save3" / "page01.sav", std::ios::binary);
    std::string page(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(page.size(), 16u + 20u) << "the sticker done again";
}

// The whole way without the mouse on a real desktop: Tab to the first
// sticker, Enter to take it, the arrows to carry it, Enter to stick it, the
// menu key to mirror it.
TEST_F(ProgramDesktop, TheKeyboardAloneChoosesPlacesAndMirrorsASticker)
{
    ProgramProcess program(m_folder);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    StartThePage(window);
    std::string tabs;
    for (int i = 0; i < 15; ++i) tabs += " Tab";
    Xdotool("key" + tabs);
    Xdotool("key Return");
    usleep(300000);
    Xdotool("key Right Right Right Right Right");
    Xdotool("key Return");
    const SIZE sticker = StickerSize("s0101.dat");
    const int w = sticker.cx, h = sticker.cy;
    // Where the page pointer put it: 80 pixels right of the page's middle.
    EXPECT_LT(SettledDifference(90 + 502 - 8, 90 + 294 - 8, "s0101.dat", w / 2 - 8, h / 2 - 8, 16, 16, 8), 8) << Dump();
    Xdotool("key Menu");
    usleep(300000);

    Xdotool("key alt+F4");
    int code = -1;
    ASSERT_TRUE(program.WaitForExit(kWait, &code)) << Dump();
    std::ifstream in(m_folder / "save3" / "page01.sav", std::ios::binary);
    std::string page(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(page.size(), 16u + 20u) << "one sticker record";
    EXPECT_EQ(LittleEndian(page, 16), 0);
    EXPECT_EQ(LittleEndian(page, 20), 502 - w / 2);
    EXPECT_EQ(LittleEndian(page, 24), 294 - h / 2);
    EXPECT_EQ(LittleEndian(page, 32), 1) << "mirrored";
}

TEST_F(ProgramDesktop, WithoutADisplayItSaysSoInOneLineAndFails)
{
    fs::path folder = m_folder;
    std::string command = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" PLUMWIK_PROGRAM_PATH
                          "' 2>nodisplay.txt >/dev/null";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_NE(WEXITSTATUS(raw), 0);
    std::ifstream in(folder / "nodisplay.txt");
    std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("display"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(folder / "save3")) << "nothing of the program ran";
}

class ProgramDesktopWithManager : public ProgramDesktop {
protected:
    bool WindowManager() const override { return true; }
};

TEST_F(ProgramDesktopWithManager, ASecondCopyBringsTheFirstBackAndEnds)
{
    ProgramProcess first(m_folder);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    EXPECT_LT(SettledDifference(450, 538, "b0013.dat", 0, 0, 124, 50), 4) << Dump();
    Xdotool("windowminimize --sync " + std::to_string(window));
    usleep(300000);
    EXPECT_GT(SettledDifference(450, 538, "b0013.dat", 0, 0, 124, 50, 4, 1), 20) << "the title is out of sight";

    ProgramProcess second(m_folder);
    int code = -1;
    ASSERT_TRUE(second.WaitForExit(kWait, &code));
    EXPECT_EQ(code, 0);
    // The first copy's title is on the screen again, and it is still the only window.
    EXPECT_LT(SettledDifference(450, 538, "b0013.dat", 0, 0, 124, 50), 4) << Dump();
    EXPECT_EQ(m_x.Output("xwininfo -root -tree | grep -c '\"Plumwik 3\"'"), "1\n");
}

// On a larger monitor the program still takes all of it.
class ProgramDesktopLargeScreen : public ProgramDesktop {
protected:
    int ScreenWidth() const override { return 1280; }
    int ScreenHeight() const override { return 1024; }
};

TEST_F(ProgramDesktopLargeScreen, CoversTheWholeMonitor)
{
    ProgramProcess program(m_folder);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    std::string info;
    for (int i = 0; i < 100; ++i) {
        info = m_x.Output("xwininfo -id " + std::to_string(window));
        if (info.find("Width: 1280") != std::string::npos && info.find("Map State: IsViewable") != std::string::npos)
            break;
        usleep(50000);
    }
    EXPECT_NE(info.find("Width: 1280"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 1024"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left X:  0"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  0"), std::string::npos) << info;
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
}

// However the desktop session ends, a sticker placed a second before is in
// the page file: the program killed outright, the X server gone (a crashed
// session), the session's hang-up (a logout). The last two end the program
// itself, without an abort.
enum class SessionEnd { Killed, ServerGone, HangUp };

void PrintTo(SessionEnd end, std::ostream* out)
{
    *out << (end == SessionEnd::Killed ? "killed" : end == SessionEnd::ServerGone ? "X server gone" : "hang-up");
}

class ProgramDesktopSessionEnd : public ProgramDesktop, public ::testing::WithParamInterface<SessionEnd> {
protected:
    // From the start to the main screen, with the keyboard on the window.
    void StartOnTheMainScreen()
    {
        const unsigned long window = WaitForWindow();
        ASSERT_NE(window, 0u) << Dump();
        EXPECT_LT(SettledDifference(450, 538, "b0013.dat", 0, 0, 124, 50), 4) << Dump();
        Xdotool("windowfocus " + std::to_string(window));
        Xdotool("key Return");
        EXPECT_LT(SettledDifference(620, 80, "m0006.dat", 620, 80, 300, 10), 4) << Dump();
    }

    // A sticker button of category 1 chosen, the sticker carried to (x, y).
    void CarrySticker(int buttonY, int x, int y)
    {
        Xdotool("mousemove 45 " + std::to_string(buttonY) + " click 1");
        usleep(200000);
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    }

    // The sticker picture's middle under (x, y) on the screen.
    void ExpectStickerAt(const char* file, int x, int y)
    {
        const SIZE sticker = StickerSize(file);
        EXPECT_LT(SettledDifference(x - 8, y - 8, file, sticker.cx / 2 - 8, sticker.cy / 2 - 8, 16, 16, 8), 8) << Dump();
    }

    // The session ends as the test's parameter says; the program's status.
    void EndTheSession(ProgramProcess& program)
    {
        int code = -1;
        switch (GetParam()) {
        case SessionEnd::Killed:
            program.Signal(SIGKILL);
            ASSERT_TRUE(program.WaitForExit(kWait, &code));
            EXPECT_EQ(code, 128 + SIGKILL);
            break;
        case SessionEnd::ServerGone:
            m_x.KillServer();
            ASSERT_TRUE(program.WaitForExit(kWait, &code)) << Dump();
            EXPECT_GT(code, 0) << "a lost display is a failure";
            EXPECT_LT(code, 128) << "ended by itself, not by a signal (an abort is 134)";
            break;
        case SessionEnd::HangUp:
            program.Signal(SIGHUP);
            ASSERT_TRUE(program.WaitForExit(kWait, &code)) << Dump();
            EXPECT_EQ(code, 0);
            break;
        }
    }

    std::string FirstPageFile() const
    {
        std::ifstream in(m_folder / "save3" / "page01.sav", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_P(ProgramDesktopSessionEnd, TwoStickersPlacedASecondBeforeAreInThePageFile)
{
    ProgramProcess program(m_folder);
    StartOnTheMainScreen();
    CarrySticker(139, 400, 300);
    usleep(200000);
    Xdotool("click 1");
    CarrySticker(204, 650, 450);
    usleep(200000);
    Xdotool("click 1");
    ExpectStickerAt("s0102.dat", 650, 450);
    sleep(2);

    EndTheSession(program);
    const std::string page = FirstPageFile();
    ASSERT_EQ(page.size(), 16u + 2 * 20u) << "two sticker records";
    const SIZE second = StickerSize("s0102.dat");
    EXPECT_EQ(LittleEndian(page, 16), 0);
    EXPECT_EQ(LittleEndian(page, 36), 1);
    EXPECT_EQ(LittleEndian(page, 40), 650 - 90 - second.cx / 2);
    EXPECT_EQ(LittleEndian(page, 44), 450 - 90 - second.cy / 2);
}

INSTANTIATE_TEST_SUITE_P(Ends, ProgramDesktopSessionEnd,
                         ::testing::Values(SessionEnd::Killed, SessionEnd::ServerGone, SessionEnd::HangUp),
                         [](const ::testing::TestParamInfo<SessionEnd>& info) {
                             switch (info.param) {
                             case SessionEnd::Killed: return std::string("Killed");
                             case SessionEnd::ServerGone: return std::string("ServerGone");
                             case SessionEnd::HangUp: return std::string("HangUp");
                             }
                             return std::string();
                         });

// A sticker still hanging at the mouse is never saved by the timer; when the
// session ends under it, the end itself writes it where it hangs.
class ProgramDesktopSessionEndWhileHanging : public ProgramDesktopSessionEnd {};

TEST_P(ProgramDesktopSessionEndWhileHanging, TheHangingStickerIsSavedWhereItHangs)
{
    ProgramProcess program(m_folder);
    StartOnTheMainScreen();
    CarrySticker(139, 500, 400);
    ExpectStickerAt("s0101.dat", 500, 400);
    EXPECT_FALSE(fs::exists(m_folder / "save3" / "page01.sav")) << "nothing saved while it hangs";

    EndTheSession(program);
    const std::string page = FirstPageFile();
    ASSERT_EQ(page.size(), 16u + 20u) << "one sticker record";
    const SIZE sticker = StickerSize("s0101.dat");
    EXPECT_EQ(LittleEndian(page, 16), 0);
    EXPECT_EQ(LittleEndian(page, 20), 500 - 90 - sticker.cx / 2);
    EXPECT_EQ(LittleEndian(page, 24), 400 - 90 - sticker.cy / 2);
}

INSTANTIATE_TEST_SUITE_P(Ends, ProgramDesktopSessionEndWhileHanging,
                         ::testing::Values(SessionEnd::ServerGone, SessionEnd::HangUp),
                         [](const ::testing::TestParamInfo<SessionEnd>& info) {
                             return std::string(info.param == SessionEnd::ServerGone ? "ServerGone" : "HangUp");
                         });


}  // namespace

#endif  // PLUMWIK_PROGRAM_PATH
