// The program on a real X server: a key held with the server's own repeat,
// the window of --window on screens of several sizes, and its pointer.
#include "program_desktop.h"

#include "document/catalogue.h"
#include "picker/screens.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#ifdef PLUMWIK_PROGRAM_PATH

namespace {

using namespace program_desktop;
using Clock = std::chrono::steady_clock;

long MillisecondsSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class HeldKeyDesktop : public ProgramDesktop {
protected:
    double PageLabelDifference(int page)
    {
        const CellRect& cell = PageLabelCells[page];
        // The catalogue names it "\data3\NAME".
        const std::string& name = PageLabelDesc.m_strFile;
        const std::string file = name.substr(name.find_last_of('\\') + 1);
        return SettledDifference(kPageLabelOrigin.x, kPageLabelOrigin.y, file.c_str(), cell.x, cell.y, cell.width,
                                 cell.height, 4, 1);
    }

    // The X server's cursor image as the probe describes it ("" without the probe).
    std::string CursorImage()
    {
#ifdef DESKTOP_CURSOR_IMAGE
        return m_x.Output(DESKTOP_CURSOR_IMAGE);
#else
        return "";
#endif
    }

    // The cursor image once it is another than `before`, looked at until
    // limitMs after `since`; `before` when it never changed.
    std::string CursorOtherThan(const std::string& before, Clock::time_point since, long limitMs)
    {
        std::string seen = before;
        while (seen == before && MillisecondsSince(since) < limitMs) seen = CursorImage();
        return seen;
    }

    // The cursor image once it begins with `prefix` (its size and hot spot),
    // looked at for up to 5 s; the last one seen otherwise.
    std::string CursorStartingWith(const std::string& prefix)
    {
        std::string seen;
        for (int i = 0; i < 100 && seen.rfind(prefix, 0) != 0; ++i, usleep(50000)) seen = CursorImage();
        return seen;
    }
};

// Page Down held for 5 s with the X server repeating it 25 times a second,
// then let go and the flip button clicked at once: the hold turns one page,
// and the click's tool is there within 0.2 s of the release.
TEST_F(HeldKeyDesktop, AHeldKeyTurnsOnePageAndTheClickAfterItActsAtOnce)
{
#ifndef DESKTOP_CURSOR_IMAGE
    GTEST_SKIP() << "built without the X fixes extension's library";
#else
    ASSERT_EQ(m_x.Run("xset r on && xset r rate 660 25"), 0) << "the desktop's usual repeat";
    ProgramProcess program(m_folder);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    ASSERT_NO_FATAL_FAILURE(StartThePage(window));
    // The flip button's middle, where the pointer waits with the arrow.
    Xdotool("mousemove 513 45");
    usleep(300000);
    const std::string arrow = CursorImage();

    const Clock::time_point pressed = Clock::now();
    Xdotool("keydown Next");
    usleep(1500000);
    EXPECT_LT(PageLabelDifference(2), 4) << "one turn by now";
    while (MillisecondsSince(pressed) < 5000) usleep(20000);
    EXPECT_LT(PageLabelDifference(2), 4) << "and no more while held";
    Xdotool("keyup Next click 1");
    const Clock::time_point released = Clock::now();
    const std::string seen = CursorOtherThan(arrow, released, 3000);
    const long acted = MillisecondsSince(released);
    EXPECT_NE(seen, arrow) << "the flip tool's cursor";
    EXPECT_LE(acted, 200) << "the click took effect " << acted << " ms after the release";
    usleep(500000);
    EXPECT_LT(PageLabelDifference(2), 4) << "nothing turned after the release";
#endif
}

// Forty separate presses of Page Down, 25 a second, then the flip button
// clicked at once: the presses that came while an earlier one's pressed face
// showed are let go, so the click waits for one face at most (and its
// command), not for a face per press.
TEST_F(HeldKeyDesktop, QuickPressesDoNotKeepTheMouseWaiting)
{
#ifndef DESKTOP_CURSOR_IMAGE
    GTEST_SKIP() << "built without the X fixes extension's library";
#else
    ProgramProcess program(m_folder);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    ASSERT_NO_FATAL_FAILURE(StartThePage(window));
    Xdotool("mousemove 513 45");
    usleep(300000);
    const std::string arrow = CursorImage();
    Xdotool("key --delay 40 --repeat 40 Next click 1");
    const Clock::time_point clicked = Clock::now();
    const std::string seen = CursorOtherThan(arrow, clicked, 8000);
    const long acted = MillisecondsSince(clicked);
    EXPECT_NE(seen, arrow) << "the flip tool's cursor";
    EXPECT_LE(acted, 400) << "the click took effect " << acted << " ms after it was made";
#endif
}

// Where the program's window is and where a screen pixel of the program
// lands on the desktop: the 1024 by 768 picture letterboxed into it.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;   // the inside, on the desktop
    int frameTop = 0, frameLeft = 0, frameBottom = 0, frameRight = 0;
    double scale = 1;
    int boxX = 0, boxY = 0;

    int DesktopX(int screenX) const { return x + boxX + static_cast<int>((screenX + 0.5) * scale); }
    int DesktopY(int screenY) const { return y + boxY + static_cast<int>((screenY + 0.5) * scale); }
};

int Field(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

struct ScreenCase {
    int width, height;
};

// --window under a window manager on a 1024 by 600 screen.
class WindowedDesktopBase : public HeldKeyDesktop {
protected:
    bool WindowManager() const override { return true; }
    int ScreenWidth() const override { return 1024; }
    int ScreenHeight() const override { return 600; }

    // The window once the window manager has framed it and it stands still.
    WindowPlace Place(unsigned long window)
    {
        WindowPlace p;
        std::string last;
        for (int i = 0; i < 100; ++i) {
            const std::string info = m_x.Output("xwininfo -id " + std::to_string(window)) +
                                     m_x.Output("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
            if (info == last && info.find("IsViewable") != std::string::npos &&
                info.find("_NET_FRAME_EXTENTS(CARDINAL)") != std::string::npos)
                break;
            last = info;
            usleep(100000);
        }
        p.x = Field(last, "Absolute upper-left X:");
        p.y = Field(last, "Absolute upper-left Y:");
        p.width = Field(last, "Width:");
        p.height = Field(last, "Height:");
        std::istringstream extents(last.substr(last.find("= ") + 2));
        char comma = 0;
        extents >> p.frameLeft >> comma >> p.frameRight >> comma >> p.frameTop >> comma >> p.frameBottom;
        p.scale = std::min(p.width / 1024.0, p.height / 768.0);
        p.boxX = (p.width - static_cast<int>(1024 * p.scale)) / 2;
        p.boxY = (p.height - static_cast<int>(768 * p.scale)) / 2;
        return p;
    }

    void ClickAt(const WindowPlace& p, int screenX, int screenY)
    {
        Xdotool("mousemove " + std::to_string(p.DesktopX(screenX)) + " " + std::to_string(p.DesktopY(screenY)) +
                " click 1");
        usleep(300000);
    }

    // The mean difference per channel of an area of two screenshots.
    double ShotDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y, int w, int h)
    {
        double sum = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                const uint32_t pa = m_x.PixelAt(a, i, j), pb = m_x.PixelAt(b, i, j);
                for (int shift : {0, 8, 16}) sum += std::abs(int(pa >> shift & 0xFF) - int(pb >> shift & 0xFF));
            }
        return sum / (3.0 * w * h);
    }
};

class WindowedDesktop : public WindowedDesktopBase, public ::testing::WithParamInterface<ScreenCase> {
protected:
    int ScreenWidth() const override { return GetParam().width; }
    int ScreenHeight() const override { return GetParam().height; }
};

// --window on a small, a laptop's and a large screen, with a window manager:
// the window and its frame fit the screen, the picture is as large as fits
// (pixel for pixel where it can be), and the buttons of both bars work: the
// start button, the flip tool, the next-page arrow and the door.
TEST_P(WindowedDesktop, TheWindowFitsTheScreenAndEveryBarWorks)
{
#ifndef DESKTOP_CURSOR_IMAGE
    GTEST_SKIP() << "built without the X fixes extension's library";
#else
    const ScreenCase screen = GetParam();
    ProgramStart start;
    start.arguments = {"--window"};
    ProgramProcess program(m_folder, start);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    const WindowPlace p = Place(window);
    EXPECT_GE(p.y - p.frameTop, 0);
    EXPECT_GE(p.x - p.frameLeft, 0);
    EXPECT_LE(p.y + p.height + p.frameBottom, screen.height);
    EXPECT_LE(p.x + p.width + p.frameRight, screen.width);
    const bool roomForAll = screen.width >= 1024 + p.frameLeft + p.frameRight &&
                            screen.height >= 768 + p.frameTop + p.frameBottom;
    if (roomForAll) {
        EXPECT_EQ(p.width, 1024);
        EXPECT_EQ(p.height, 768);
    } else {
        // As large as the room the frame leaves, on the tighter side.
        const int spare = std::min(screen.width - p.width - p.frameLeft - p.frameRight,
                                   screen.height - p.height - p.frameTop - p.frameBottom);
        EXPECT_LE(spare, 2) << p.width << "x" << p.height;
        EXPECT_LT(std::abs(p.width * 3 - p.height * 4), 8) << p.width << "x" << p.height;
    }

    Xdotool("windowactivate --sync " + std::to_string(window));
    ClickAt(p, 450 + 62, 538 + 25);
    usleep(700000);   // the main screen builds
    Xdotool("mousemove " + std::to_string(p.DesktopX(600)) + " " + std::to_string(p.DesktopY(400)));
    usleep(200000);
    const std::string arrow = CursorImage();
    ClickAt(p, 481 + 32, 15 + 30);
    Xdotool("mousemove " + std::to_string(p.DesktopX(600)) + " " + std::to_string(p.DesktopY(400)));
    usleep(300000);
    EXPECT_NE(CursorImage(), arrow) << "the flip tool, from the top bar";

    std::vector<uint8_t> before, after;
    ASSERT_TRUE(m_x.Screenshot(&before));
    ClickAt(p, 609 + 32, 694 + 30);
    ASSERT_TRUE(m_x.Screenshot(&after));
    const int labelX = p.DesktopX(kPageLabelOrigin.x), labelY = p.DesktopY(kPageLabelOrigin.y);
    EXPECT_GT(ShotDifference(before, after, labelX, labelY, static_cast<int>(150 * p.scale),
                             static_cast<int>(40 * p.scale)),
              5)
        << "the next page's label, from the bottom bar";

    ClickAt(p, 13 + 64, 20 + 25);
    int code = -1;
    ASSERT_TRUE(program.WaitForExit(kWait, &code)) << "the door closes the program";
    EXPECT_EQ(code, 0);
#endif
}

// A sticker hanging in the window: the pointer leaves the window freely, a
// click on the window's own title bar or beside the page does not stick it,
// the click back on the page does, where it is. Another program gets its clicks; the program
// left behind puts down a sticker still hanging, at the page's edge where it
// waited, as whenever the child goes to another program.
TEST_F(WindowedDesktopBase, AHangingStickerLeavesThePointerFreeAndSticksOnlyOnThePage)
{
    ProgramStart start;
    start.arguments = {"--window"};
    ProgramProcess program(m_folder, start);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    const WindowPlace p = Place(window);
    Xdotool("windowactivate --sync " + std::to_string(window));
    ClickAt(p, 450 + 62, 538 + 25);
    usleep(700000);

    ClickAt(p, 45, 139);   // the first sticker button: its sticker hangs
    Xdotool("mousemove " + std::to_string(p.DesktopX(500)) + " " + std::to_string(p.DesktopY(300)));
    usleep(200000);
    const int outsideX = p.x - p.frameLeft - 20;
    ASSERT_GT(outsideX, 0) << "room beside the window";
    Xdotool("mousemove " + std::to_string(outsideX) + " 300");
    usleep(200000);
    EXPECT_NE(m_x.Output("xdotool getmouselocation").find("x:" + std::to_string(outsideX) + " "), std::string::npos)
        << "the pointer is not held in the window";
    Xdotool("mousemove " + std::to_string(p.x + p.width / 2) + " " + std::to_string(p.y - p.frameTop / 2) +
            " click 1");
    usleep(300000);
    ClickAt(p, 700, 82);   // the top bar beside its buttons: still the program's window, not its page
    ClickAt(p, 400, 350);

    // Another program on the screen's left, and the second sticker button.
    const std::string clicks = (m_folder / "other.txt").string();
    ASSERT_EQ(m_x.Run("(xev -geometry 60x200+0+100 -name Other >'" + clicks + "' 2>&1 &)"), 0);
    usleep(500000);
    ClickAt(p, 45, 204);   // the second one
    Xdotool("mousemove 30 200 click 1");
    usleep(500000);
    std::ifstream seen(clicks);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(seen), {}).find("ButtonPress"), std::string::npos)
        << "the other program got its click";

    Xdotool("windowactivate --sync " + std::to_string(window));
    Xdotool("key q");
    int code = -1;
    ASSERT_TRUE(program.WaitForExit(kWait, &code)) << Dump();
    m_x.Run("xdotool search --name Other windowkill");
    std::ifstream in(m_folder / "save3" / "page01.sav", std::ios::binary);
    std::string page(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(page.size(), 16u + 2 * 20u) << "two stickers";
    CDIB sticker(1, 1);
    ASSERT_TRUE(sticker.Load((std::string(PLUMWIK_RUN_DIR) + "/data3/s0101.dat").c_str()));
    const double tolerance = 1.5 / p.scale;   // a desktop pixel, either way
    EXPECT_NEAR(LittleEndian(page, 20), 400 - 90 - sticker.Width() / 2, tolerance) << "where the page was clicked";
    EXPECT_NEAR(LittleEndian(page, 24), 350 - 90 - sticker.Height() / 2, tolerance);
    CDIB second(1, 1);
    ASSERT_TRUE(second.Load((std::string(PLUMWIK_RUN_DIR) + "/data3/s0102.dat").c_str()));
    EXPECT_NEAR(LittleEndian(page, 40) + second.Width() / 2, 0, tolerance) << "at the page's left edge";
}

// The window maximised (a double click on its title bar) and resized by
// hand: the picture follows, whole and letterboxed, black beside it.
TEST_F(WindowedDesktopBase, TheWindowCanBeMaximisedAndResized)
{
    ProgramStart start;
    start.arguments = {"--window"};
    ProgramProcess program(m_folder, start);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    const WindowPlace before = Place(window);
    Xdotool("mousemove " + std::to_string(before.x + before.width / 2) + " " +
            std::to_string(before.y - before.frameTop / 2) + " click --repeat 2 --delay 80 1");
    usleep(300000);
    const WindowPlace maximised = Place(window);
    EXPECT_GT(maximised.width, before.width + 100) << "as wide as the screen";
    EXPECT_GE(maximised.height, before.height);
    // The start button, where the letterbox puts it, and a black bar beside.
    EXPECT_LT(SettledDifference(maximised.DesktopX(450 + 40), maximised.DesktopY(538 + 20), "b0013.dat", 40, 20, 1,
                                1, 60),
              60)
        << "the start button's green";
    std::vector<uint8_t> shot;
    uint32_t bar = 1;
    for (int i = 0; i < 40 && bar != 0; ++i, usleep(50000)) {
        ASSERT_TRUE(m_x.Screenshot(&shot));
        bar = m_x.PixelAt(shot, maximised.x + 5, maximised.y + maximised.height / 2);
    }
    EXPECT_EQ(bar, 0u) << "the bar beside";

    // Back from maximised (the window manager resizes no maximised window), then by hand.
    Xdotool("click --repeat 2 --delay 80 1");
    usleep(300000);
    Xdotool("windowsize " + std::to_string(window) + " 640 480");
    const WindowPlace resized = Place(window);
    EXPECT_EQ(resized.width, 640);
    EXPECT_EQ(resized.height, 480);
    EXPECT_LT(SettledDifference(resized.DesktopX(450 + 40), resized.DesktopY(538 + 20), "b0013.dat", 40, 20, 1, 1,
                                60),
              60);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowedDesktop,
                         ::testing::Values(ScreenCase{1024, 600}, ScreenCase{1366, 768}, ScreenCase{1280, 1024}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The pointer on monitors of several sizes, full screen: drawn at the
// picture's scale to the nearest half step, from the art drawn at that size
// (the same pixels), with its hot spot on the tip.
struct PointerCase {
    int width, height;
    int side;                 // the cursor's expected size
    const char* resource;     // the art it shows
    int hot;                  // the arrow's hot spot, both ways
};

class PointerDesktop : public HeldKeyDesktop, public ::testing::WithParamInterface<PointerCase> {
protected:
    int ScreenWidth() const override { return GetParam().width; }
    int ScreenHeight() const override { return GetParam().height; }
};

#ifdef PLUMWIK_GENERATED_DIR
// Pixels with any alpha in a cursor resource as the generator wrote it.
int OpaqueInArt(const std::string& resource)
{
    std::ifstream in(std::string(PLUMWIK_GENERATED_DIR) + "/blobs/" + resource + ".cur", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    int opaque = 0;
    for (size_t at = 12; at + 4 <= bytes.size(); at += 4) opaque += bytes[at + 3] != 0;
    return bytes.size() < 12 ? -1 : opaque;
}
#endif

TEST_P(PointerDesktop, ThePointerGrowsWithThePictureDrawnFromItsArt)
{
#if !defined(DESKTOP_CURSOR_IMAGE) || !defined(PLUMWIK_GENERATED_DIR)
    GTEST_SKIP() << "built without the X fixes extension's library";
#else
    const PointerCase c = GetParam();
    ProgramProcess program(m_folder);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    Xdotool("mousemove " + std::to_string(c.width / 2) + " " + std::to_string(c.height / 3));
    const std::string expected = std::to_string(c.side) + "x" + std::to_string(c.side) + " hot " +
                                 std::to_string(c.hot) + "," + std::to_string(c.hot) + " ";
    const std::string seen = CursorStartingWith(expected);
    ASSERT_EQ(seen.substr(0, expected.size()), expected) << seen;
    const int opaque = Field(seen, "opaque ");
    EXPECT_EQ(opaque, OpaqueInArt(c.resource)) << "the art's own pixels";
#endif
}

INSTANTIATE_TEST_SUITE_P(Monitors, PointerDesktop,
                         ::testing::Values(PointerCase{1024, 768, 32, "ArrowCursor", 1},
                                           PointerCase{1280, 1024, 48, "ArrowCursor@48", 2},
                                           PointerCase{2560, 1440, 64, "ArrowCursor@64", 3},
                                           PointerCase{3840, 2160, 96, "ArrowCursor@96", 4}),
                         [](const ::testing::TestParamInfo<PointerCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

class LargeWindowedDesktop : public WindowedDesktopBase {
protected:
    int ScreenWidth() const override { return 2560; }
    int ScreenHeight() const override { return 1440; }
};

// A window pixel for pixel shows the pointer as drawn; made twice as large,
// the pointer is made anew from its art at twice the size.
TEST_F(LargeWindowedDesktop, ThePointerFollowsTheWindowsScale)
{
#ifndef DESKTOP_CURSOR_IMAGE
    GTEST_SKIP() << "built without the X fixes extension's library";
#else
    ProgramStart start;
    start.arguments = {"--window"};
    ProgramProcess program(m_folder, start);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u) << Dump();
    const WindowPlace p = Place(window);
    ASSERT_EQ(p.width, 1024);
    Xdotool("mousemove " + std::to_string(p.x + 500) + " " + std::to_string(p.y + 300));
    std::string seen = CursorStartingWith("32x32 ");
    EXPECT_EQ(seen.substr(0, 6), "32x32 ") << seen;
    Xdotool("windowsize " + std::to_string(window) + " 2048 1400");
    const WindowPlace larger = Place(window);
    ASSERT_GT(larger.scale, 1.75) << "nearer twice than one and a half";
    Xdotool("mousemove " + std::to_string(larger.x + 800) + " " + std::to_string(larger.y + 600));
    seen = CursorStartingWith("64x64 ");
    EXPECT_EQ(seen.substr(0, 6), "64x64 ") << seen;
#endif
}

}  // namespace

#endif  // PLUMWIK_PROGRAM_PATH
