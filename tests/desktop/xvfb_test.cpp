// The program's window on a real X server (Xvfb, 1280 by 1024): the screen
// letterboxed over the whole monitor, clicks and keys reaching the right
// window, message boxes, activation, the close request and a second copy.
//
// Screen geometry used throughout: the 1024 by 768 image scaled by 1.25 to
// 1280 by 960, with black bars of 32 rows above and below. Window pixel
// (wx, wy) shows screen pixel (wx / 1.25, (wy - 32) / 1.25).
#include "temp_runtime.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>

namespace desktop_test {
namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlack = 0x000000;
constexpr int kWait = 10000;   // ms: generous, the checks end as soon as they hold
// The desktop window's name (the program's title, whatever the probe calls its window).
constexpr const char* kTitle = "Plumwik 3";

class Desktop : public ::testing::Test, protected desktop_test::ProbeSession {
protected:
    void SetUp() override
    {
        if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(m_x.Start(WindowManager(), ScreenWidth(), ScreenHeight())) << "Xvfb did not start";
    }

    virtual bool WindowManager() const { return false; }
    virtual int ScreenWidth() const { return 1280; }
    virtual int ScreenHeight() const { return 1024; }

    // Starts the probe and waits until it runs its loop with the focus.
    std::unique_ptr<Probe> StartProbe(const std::vector<std::string>& arguments = {}, bool waitActive = true)
    {
        auto probe = std::make_unique<Probe>(m_log, arguments);
        EXPECT_TRUE(probe->started());
        EXPECT_TRUE(WaitForLine(m_log, "ready", kWait)) << Dump();
        if (waitActive) EXPECT_TRUE(WaitForLine(m_log, "main WM_ACTIVATEAPP 1", kWait)) << Dump();
        return probe;
    }

    // A screenshot once the pixel at (x, y) shows colour: the first frame
    // may still be on its way, the image settles quickly. False if it never does.
    bool SettledScreenshot(int x, int y, uint32_t colour, std::vector<uint8_t>* shot)
    {
        for (int i = 0; i < 100; ++i) {
            if (!m_x.Screenshot(shot)) return false;
            if (m_x.PixelAt(*shot, x, y) == colour) return true;
        }
        return false;
    }

    // Whether the X window gets the keyboard focus within a few seconds.
    bool HasFocusSoon(unsigned long window) const
    {
        for (int i = 0; i < 250; ++i) {
            if (m_x.Output("xdotool getwindowfocus") == std::to_string(window) + "\n") return true;
            usleep(20000);
        }
        return false;
    }

    // The X window of the probe's message box, once it is up; 0 if none comes.
    unsigned long WaitForBox()
    {
        for (int i = 0; i < 500; ++i) {
            if (const unsigned long box = m_x.FindWindow("ProbeBox")) return box;
            usleep(20000);
        }
        return 0;
    }

};

TEST_F(Desktop, TheScreenCoversTheMonitorLetterboxed)
{
    auto probe = StartProbe();
    std::vector<uint8_t> shot;
    ASSERT_TRUE(SettledScreenshot(700, 900, kBlue, &shot));
    const struct {
        int x, y;
        uint32_t colour;
        const char* what;
    } cases[] = {
        {0, 0, kBlack, "top bar"},
        {1279, 31, kBlack, "top bar, last row"},
        {640, 16, kBlack, "top bar, middle"},
        {0, 992, kBlack, "bottom bar, first row"},
        {1279, 1023, kBlack, "bottom bar"},
        {0, 32, kRed, "screen (0, 0)"},
        {1279, 991, kBlue, "screen (1023, 767)"},
        {600, 500, kRed, "left half"},
        {660, 500, kBlue, "right half"},
        {250, 250, kGreen, "child window (200, 174)"},
        {125 + 2, 157 + 2, kGreen, "child window's first pixel, (100, 100)"},
        {373, 155, kRed, "just outside the child, above its right end"},
        {123, 250, kRed, "just left of the child"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_x.PixelAt(shot, c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y;
    // The window covers the whole monitor.
    const std::string info = m_x.Output("xwininfo -name 'Plumwik 3'");
    EXPECT_NE(info.find("Width: 1280"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 1024"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left X:  0"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  0"), std::string::npos) << info;
}

TEST_F(Desktop, ClicksReachTheWindowUnderThePointerInItsClientCoordinates)
{
    auto probe = StartProbe();
    // Window (190, 200) is screen (152, 134): the child, at client (52, 34).
    Xdotool("mousemove 190 200 click 1");
    EXPECT_TRUE(WaitForLine(m_log, "child WM_LBUTTONDOWN 52 34", kWait)) << Dump();
    EXPECT_TRUE(WaitForLine(m_log, "child WM_LBUTTONUP 52 34", kWait)) << Dump();
    // Window (1000, 800) is screen (800, 614): the main window, right button.
    Xdotool("mousemove 1000 800 click 3");
    EXPECT_TRUE(WaitForLine(m_log, "main WM_RBUTTONDOWN 800 614", kWait)) << Dump();
    EXPECT_TRUE(WaitForLine(m_log, "main WM_RBUTTONUP 800 614", kWait)) << Dump();
    // Over the bottom bar: the screen's last row.
    Xdotool("mousemove 20 1020 click 1");
    EXPECT_TRUE(WaitForLine(m_log, "main WM_LBUTTONDOWN 16 767", kWait)) << Dump();
}

TEST_F(Desktop, KeysArriveAsTheirVirtualKeyCodes)
{
    auto probe = StartProbe();
    Xdotool("key Return space Escape Page_Up Page_Down Up Down a shift+b");
    for (const char* line : {"main WM_KEYDOWN 13", "main WM_KEYDOWN 32", "main WM_KEYDOWN 27", "main WM_KEYDOWN 33",
                             "main WM_KEYDOWN 34", "main WM_KEYDOWN 38", "main WM_KEYDOWN 40", "main WM_KEYDOWN 65",
                             "main WM_KEYDOWN 16", "main WM_KEYDOWN 66", "main WM_KEYUP 66"})
        EXPECT_TRUE(WaitForLine(m_log, line, kWait)) << line << "\n" << Dump();
}

TEST_F(Desktop, CtrlAndShiftAreSeenHeldWithTheKeyTheyModify)
{
    auto probe = StartProbe();
    Xdotool("key ctrl+z ctrl+shift+z y");
    for (const char* line : {"main ctrl held at 90", "main ctrl+shift held at 90", "main WM_KEYDOWN 89"})
        EXPECT_TRUE(WaitForLine(m_log, line, kWait)) << line << "\n" << Dump();
    EXPECT_FALSE(HasLine(m_log, "main ctrl held at 89")) << "Ctrl was let go\n" << Dump();
}

TEST_F(Desktop, AMessageBoxIsAnsweredByReturnAndEscape)
{
    const struct {
        const char* key;
        const char* answer;
    } cases[] = {{"Return", "box 1"}, {"Escape", "box 2"}};
    for (const auto& c : cases) {
        Probe probe(m_log, {"--box"});
        const unsigned long box = WaitForBox();
        ASSERT_NE(box, 0u) << "no message box\n" << Dump();
        // The probe asks before its first paint: the box still stands on the
        // painted window, not on a black screen.
        std::vector<uint8_t> shot;
        ASSERT_TRUE(m_x.Screenshot(&shot));
        EXPECT_EQ(m_x.PixelAt(shot, 100, 900), kRed);
        EXPECT_EQ(m_x.PixelAt(shot, 1200, 100), kBlue);
        EXPECT_EQ(m_x.PixelAt(shot, 250, 250), kGreen);
        // No window manager gives the box the focus: the key goes to it.
        Xdotool("key --window " + std::to_string(box) + " " + c.key);
        EXPECT_TRUE(WaitForLine(m_log, c.answer, kWait)) << c.key << "\n" << Dump();
        EXPECT_TRUE(WaitForLine(m_log, "ready", kWait)) << Dump();
        // Where the box stood (the screen's middle) the picture comes back.
        EXPECT_TRUE(SettledScreenshot(600, 357, kRed, &shot)) << m_x.PixelAt(shot, 600, 357);
        EXPECT_EQ(m_x.FindWindow("ProbeBox"), 0u);
        Xdotool("key q");
        int code = -1;
        EXPECT_TRUE(probe.WaitForExit(kWait, &code));
        EXPECT_EQ(code, 0);
        std::remove(m_log.c_str());
    }
}

TEST_F(Desktop, TheCloseRequestClosesAndTheDesktopIsLeftAsItWas)
{
    auto probe = StartProbe();
    Xdotool("key alt+F4");
    EXPECT_TRUE(WaitForLine(m_log, "main WM_CLOSE", kWait)) << Dump();
    int code = -1;
    ASSERT_TRUE(probe->WaitForExit(kWait, &code)) << Dump();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(HasLine(m_log, "exit 0")) << Dump();
    const std::string root = m_x.Output("xwininfo -root");
    EXPECT_NE(root.find("Width: 1280"), std::string::npos) << root;
    EXPECT_NE(root.find("Height: 1024"), std::string::npos) << root;
    EXPECT_EQ(m_x.FindWindow(kTitle), 0u);
}

TEST_F(Desktop, TerminatingTheProgramClosesItInOrder)
{
    auto probe = StartProbe();
    probe->Signal(SIGTERM);
    EXPECT_TRUE(WaitForLine(m_log, "main WM_CLOSE", kWait)) << Dump();
    int code = -1;
    ASSERT_TRUE(probe->WaitForExit(kWait, &code)) << Dump();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(HasLine(m_log, "exit 0")) << Dump();
}

// The box stands in a process of its own that SDL waits for; the end request
// takes it away (as its Cancel) and the program closes in order.
TEST_F(Desktop, TerminatingDuringAMessageBoxEndsItAndClosesInOrder)
{
    Probe probe(m_log, {"--box"});
    ASSERT_NE(WaitForBox(), 0u) << "no message box\n" << Dump();
    probe.Signal(SIGTERM);
    EXPECT_TRUE(WaitForLine(m_log, "box 2", kWait)) << Dump();
    EXPECT_TRUE(WaitForLine(m_log, "main WM_CLOSE", kWait)) << Dump();
    int code = -1;
    ASSERT_TRUE(probe.WaitForExit(kWait, &code)) << Dump();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(m_x.FindWindow("ProbeBox"), 0u);
}

#ifdef DESKTOP_SEND_CLOSE
// A close asked of the window while the box stands was the box's to take;
// once the box is answered the program goes on.
TEST_F(Desktop, AWindowCloseWhileAMessageBoxStandsDoesNotCloseAfterIt)
{
    Probe probe(m_log, {"--box"});
    const unsigned long box = WaitForBox();
    ASSERT_NE(box, 0u) << "no message box\n" << Dump();
    const unsigned long window = m_x.FindWindow(kTitle);
    ASSERT_NE(window, 0u);
    ASSERT_EQ(m_x.Run("'" DESKTOP_SEND_CLOSE "' " + std::to_string(window)), 0);
    usleep(300000);
    Xdotool("key --window " + std::to_string(box) + " Return");
    EXPECT_TRUE(WaitForLine(m_log, "box 1", kWait)) << Dump();
    EXPECT_TRUE(WaitForLine(m_log, "ready", kWait)) << Dump();
    usleep(500000);
    EXPECT_FALSE(HasLine(m_log, "main WM_CLOSE")) << Dump();
    Xdotool("key q");
    int code = -1;
    EXPECT_TRUE(probe.WaitForExit(kWait, &code)) << Dump();
}
#endif

TEST_F(Desktop, LosingAndRegainingTheFocusDeactivatesAndActivates)
{
    auto first = StartProbe();
    const unsigned long window = m_x.FindWindow(kTitle);
    ASSERT_NE(window, 0u);
    // Another program's window takes the focus: a second probe (no check).
    const std::string otherLog = m_runtime.path() + "/other.log";
    Probe other(otherLog, {});
    EXPECT_TRUE(WaitForLine(m_log, "main WM_ACTIVATEAPP 0", kWait)) << Dump();
    Xdotool("windowfocus " + std::to_string(window));
    // The log has the first activation already; wait for the one after the 0.
    bool again = false;
    for (int i = 0; i < 500 && !again; ++i) {
        const auto lines = ReadLines(m_log);
        bool seenZero = false;
        for (const std::string& l : lines) {
            if (l == "main WM_ACTIVATEAPP 0") seenZero = true;
            if (seenZero && l == "main WM_ACTIVATEAPP 1") again = true;
        }
        if (!again) usleep(20000);
    }
    EXPECT_TRUE(again) << Dump();
}

TEST_F(Desktop, ASecondCopyRestoresAndEnablesTheFirstAndEndsWithZero)
{
    // The first copy minimised and disabled, as behind a modal dialog.
    auto first = StartProbe({"--single", "--minimize", "--disable"});
    EXPECT_TRUE(WaitForLine(m_log, "main state iconic=1 enabled=0", kWait)) << Dump();
    Probe second(m_log, {"--single"});
    int code = -1;
    ASSERT_TRUE(second.WaitForExit(kWait, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(HasLine(m_log, "second copy")) << Dump();
    EXPECT_TRUE(WaitForLine(m_log, "main state iconic=0 enabled=1", kWait)) << Dump();
    // One window: the second copy opened none.
    EXPECT_EQ(m_x.Output("xwininfo -root -tree | grep -c '\"Plumwik 3\"'"), "1\n");
}

TEST_F(Desktop, ThePointerIsPlacedAndConfinedInScreenPixels)
{
    {
        auto probe = StartProbe({"--warp"});
        // Screen (512, 384) is window (640, 512).
        EXPECT_EQ(m_x.Output("xdotool getmouselocation --shell | head -n2"), "X=640\nY=512\n");
        Xdotool("key q");
        int code = -1;
        EXPECT_TRUE(probe->WaitForExit(kWait, &code));
    }
    std::remove(m_log.c_str());
    auto probe = StartProbe({"--clip"});
    // Confined to the child window: clicks far outside land on its edges.
    Xdotool("mousemove 0 0 click 1");
    EXPECT_TRUE(WaitForLine(m_log, "child WM_LBUTTONDOWN 0 0", kWait)) << Dump();
    Xdotool("mousemove 1279 1023 click 1");
    EXPECT_TRUE(WaitForLine(m_log, "child WM_LBUTTONDOWN 199 149", kWait)) << Dump();
}

TEST_F(Desktop, TheCursorShowsTheProgramsImageAndHides)
{
#ifndef DESKTOP_CURSOR_IMAGE
    GTEST_SKIP() << "built without the X fixes extension's library";
#else
    auto probe = StartProbe({"--cursor"});
    Xdotool("mousemove 600 500");
    const std::string tool = DESKTOP_CURSOR_IMAGE;
    const std::string ours = "32x32 hot 3,5 centre ff00ff00 opaque 1024\n";
    // The image reaches the server a moment after the program set it.
    std::string seen;
    for (int i = 0; i < 250 && seen != ours; ++i) {
        seen = m_x.Output(tool);
        if (seen != ours) usleep(20000);
    }
    EXPECT_EQ(seen, ours);
    Xdotool("key h");
    ASSERT_TRUE(WaitForLine(m_log, "cursor hidden", kWait)) << Dump();
    for (int i = 0; i < 250 && seen.find("opaque 0\n") == std::string::npos; ++i) {
        seen = m_x.Output(tool);
        usleep(20000);
    }
    EXPECT_NE(seen.find("opaque 0\n"), std::string::npos) << seen;
    Xdotool("key s");
    ASSERT_TRUE(WaitForLine(m_log, "cursor shown", kWait)) << Dump();
    for (int i = 0; i < 250 && seen != ours; ++i) {
        seen = m_x.Output(tool);
        if (seen != ours) usleep(20000);
    }
    EXPECT_EQ(seen, ours);
#endif
}

TEST_F(Desktop, AMessageFromAnotherThreadWakesTheWaitingLoop)
{
    auto probe = StartProbe({"--post-when-inactive"});
    // The focus goes to the desktop: the program is inactive and waits.
    const std::string root = m_x.Output("xwininfo -root | awk '/Window id:/{print $4}'");
    Xdotool("windowfocus " + root);
    EXPECT_TRUE(WaitForLine(m_log, "main WM_ACTIVATEAPP 0", kWait)) << Dump();
    EXPECT_TRUE(WaitForLine(m_log, "main message from another thread", kWait)) << Dump();
}

// The focus goes away some 400 ms after a box of the active program closed,
// and comes back: a busy window manager's late answer to the box's going.
// The program is not deactivated by it; a focus that stays away after a box
// deactivates it all the same.
TEST_F(Desktop, AFocusLossJustAfterABoxIsADeactivationOnlyWhenTheFocusStaysAway)
{
    auto probe = StartProbe();
    const unsigned long window = m_x.FindWindow(kTitle);
    ASSERT_NE(window, 0u);
    const std::string root = m_x.Output("xwininfo -root | awk '/Window id:/{print $4}'");
    auto answerBox = [this] {
        Xdotool("key m");
        const unsigned long box = WaitForBox();
        ASSERT_NE(box, 0u) << "no message box\n" << Dump();
        Xdotool("key --window " + std::to_string(box) + " Return");
    };
    answerBox();
    ASSERT_TRUE(WaitForLine(m_log, "box 1", kWait)) << Dump();
    Xdotool("windowfocus " + root);
    usleep(400000);
    Xdotool("windowfocus " + std::to_string(window));
    usleep(2000000);
    EXPECT_FALSE(HasLine(m_log, "main WM_ACTIVATEAPP 0")) << Dump();

    answerBox();
    bool answered = false;
    for (int i = 0; i < 500 && !answered; ++i) {
        const auto lines = ReadLines(m_log);
        answered = std::count(lines.begin(), lines.end(), "box 1") == 2;
        if (!answered) usleep(20000);
    }
    ASSERT_TRUE(answered) << Dump();
    Xdotool("windowfocus " + root);
    EXPECT_TRUE(WaitForLine(m_log, "main WM_ACTIVATEAPP 0", kWait)) << Dump();
}

// With a window manager the desktop's own minimising and focus are in play.
class DesktopWithWindowManager : public Desktop {
protected:
    bool WindowManager() const override { return true; }
};

TEST_F(DesktopWithWindowManager, FullScreenAndASecondCopyBringingBackTheMinimisedFirst)
{
    auto first = StartProbe({"--single", "--minimize"}, false);
    const unsigned long window = m_x.FindWindow(kTitle);
    ASSERT_NE(window, 0u);
    // The window manager iconifies it: it is no longer shown.
    bool hidden = false;
    for (int i = 0; i < 500 && !hidden; ++i) {
        hidden = m_x.Output("xwininfo -id " + std::to_string(window)).find("IsUnMapped") != std::string::npos;
        if (!hidden) usleep(20000);
    }
    ASSERT_TRUE(hidden) << m_x.Output("xwininfo -id " + std::to_string(window));
    Probe second(m_log, {"--single"});
    int code = -1;
    ASSERT_TRUE(second.WaitForExit(kWait, &code));
    EXPECT_EQ(code, 0);
    bool shown = false;
    for (int i = 0; i < 500 && !shown; ++i) {
        shown = m_x.Output("xwininfo -id " + std::to_string(window)).find("IsViewable") != std::string::npos;
        if (!shown) usleep(20000);
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(WaitForLine(m_log, "main WM_ACTIVATEAPP 1", kWait)) << Dump();
    // Still covering the monitor, and the keyboard reaches it.
    const std::string info = m_x.Output("xwininfo -id " + std::to_string(window));
    EXPECT_NE(info.find("Width: 1280"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 1024"), std::string::npos) << info;
    Xdotool("key Page_Down");
    EXPECT_TRUE(WaitForLine(m_log, "main WM_KEYDOWN 34", kWait)) << Dump();
}

TEST_F(DesktopWithWindowManager, AMessageBoxGetsTheKeyboardAndGivesItBack)
{
    Probe probe(m_log, {"--box"});
    const unsigned long box = WaitForBox();
    ASSERT_NE(box, 0u) << "no message box\n" << Dump();
    // The window manager gives the box the focus: a plain key press answers it.
    EXPECT_TRUE(HasFocusSoon(box));
    Xdotool("key Return");
    EXPECT_TRUE(WaitForLine(m_log, "box 1", kWait)) << Dump();
    // And the program's window has the keyboard again.
    Xdotool("key q");
    int code = -1;
    EXPECT_TRUE(probe.WaitForExit(kWait, &code)) << Dump();
    EXPECT_EQ(code, 0);
}

TEST_F(DesktopWithWindowManager, AMessageBoxOfTheActiveProgramLeavesItActive)
{
    auto probe = StartProbe();
    Xdotool("key m");
    const unsigned long box = WaitForBox();
    ASSERT_NE(box, 0u) << "no message box\n" << Dump();
    ASSERT_TRUE(HasFocusSoon(box));
    Xdotool("key Return");
    EXPECT_TRUE(WaitForLine(m_log, "box 1", kWait)) << Dump();
    // The box is the program's own: the music does not stop for it, as the
    // program is not deactivated.
    Xdotool("key q");
    int code = -1;
    EXPECT_TRUE(probe->WaitForExit(kWait, &code)) << Dump();
    EXPECT_FALSE(HasLine(m_log, "main WM_ACTIVATEAPP 0")) << Dump();
}

// A monitor already at the program's size: the image fills it one to one.
class DesktopAtScreenSize : public Desktop {
protected:
    int ScreenWidth() const override { return 1024; }
    int ScreenHeight() const override { return 768; }
};

TEST_F(DesktopAtScreenSize, TheImageFillsTheMonitorPixelForPixel)
{
    auto probe = StartProbe();
    std::vector<uint8_t> shot;
    ASSERT_TRUE(SettledScreenshot(100, 100, kGreen, &shot));
    // No bars, and the child's edges exactly where the program put them.
    EXPECT_EQ(m_x.PixelAt(shot, 0, 0), kRed);
    EXPECT_EQ(m_x.PixelAt(shot, 1023, 767), kBlue);
    EXPECT_EQ(m_x.PixelAt(shot, 511, 400), kRed);
    EXPECT_EQ(m_x.PixelAt(shot, 512, 400), kBlue);
    EXPECT_EQ(m_x.PixelAt(shot, 99, 100), kRed);
    EXPECT_EQ(m_x.PixelAt(shot, 299, 249), kGreen);
    EXPECT_EQ(m_x.PixelAt(shot, 300, 249), kRed);
    EXPECT_EQ(m_x.PixelAt(shot, 299, 250), kRed);
    Xdotool("mousemove 299 249 click 1");
    EXPECT_TRUE(WaitForLine(m_log, "child WM_LBUTTONDOWN 199 149", kWait)) << Dump();
    Xdotool("key q");
    int code = -1;
    ASSERT_TRUE(probe->WaitForExit(kWait, &code));
    EXPECT_EQ(code, 0);
    const std::string root = m_x.Output("xwininfo -root");
    EXPECT_NE(root.find("Width: 1024"), std::string::npos) << root;
    EXPECT_NE(root.find("Height: 768"), std::string::npos) << root;
}

}  // namespace
}  // namespace desktop_test

namespace desktop_test {
namespace {

TEST(DesktopMissing, WithoutADisplayTheBackendDoesNotStart)
{
    TempRuntimeFolder runtime;
    const std::string log = runtime.path() + "/probe.log";
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Only the desktop's own drivers: no video driver of the console.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    Probe probe(log, {});
    int code = -1;
    EXPECT_TRUE(probe.WaitForExit(kWait, &code));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(HasLine(log, "no display"));
    unsetenv("SDL_VIDEODRIVER");
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
}  // namespace desktop_test
