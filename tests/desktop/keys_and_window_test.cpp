// The program on a real X server: a key held with the server's own repeat,
// the window of --window on screens of several sizes, and its pointer.
#include "program_desktop.h"

#include "picker/catalogue.h"
#include "picker/screens.h"

#include <gtest/gtest.h>

#include <chrono>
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
    // The title, Enter, and the main screen's top bar on the screen.
    void StartOnThePage(unsigned long window)
    {
        Xdotool("windowfocus " + std::to_string(window));
        Xdotool("key Return");
        ASSERT_LT(SettledDifference(620, 80, "m0006.dat", 620, 80, 300, 10), 4) << Dump();
    }

    double PageLabelDifference(int page)
    {
        const CellRect& cell = PageLabelCells[page];
        // The catalogue names it "\data3\NAME".
        const std::string& name = PageLabelDesc.m_strFile;
        const std::string file = name.substr(name.find_last_of('\\') + 1);
        return SettledDifference(kPageLabelOrigin.x, kPageLabelOrigin.y, file.c_str(), cell.x, cell.y, cell.width,
                                 cell.height, 4, 1);
    }

    std::string CursorImage() { return m_x.Output(DESKTOP_CURSOR_IMAGE); }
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
    StartOnThePage(window);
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
    std::string seen = arrow;
    while (seen == arrow && MillisecondsSince(released) < 3000) seen = CursorImage();
    const long acted = MillisecondsSince(released);
    EXPECT_NE(seen, arrow) << "the flip tool's cursor";
    EXPECT_LE(acted, 200) << "the click took effect " << acted << " ms after the release";
    usleep(500000);
    EXPECT_LT(PageLabelDifference(2), 4) << "nothing turned after the release";
#endif
}

}  // namespace

#endif  // PLUMWIK_PROGRAM_PATH
