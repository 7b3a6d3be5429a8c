// A drag on the page view as the program runs it: the main loop on the
// headless clock, the page redrawn in its idle turn. A move is composed and
// on the screen in the turn that takes it, and moves that arrive together
// are composed and shown once, at the last of them.
#include "view_fixture.h"

#include "platform/system.h"

namespace viewtest {
namespace {

namespace hl = plat::headless;

constexpr POINT kGrab = {120, 120};   // the red sticker's middle

bool RedrawThePage(HWND page)
{
    return g_animView.RedrawIfStale(page);
}

class DragToScreen : public PageViewTest {
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        if (HasFatalFailure()) return;
        g_appActive = 1;
        AppState = Running;
        SetIdleRedraw(&RedrawThePage);
    }
    void TearDown() override
    {
        SetIdleRedraw(nullptr);
        AppState = Title;
        PageViewTest::TearDown();
    }

    static uint32_t OnScreen(POINT page) { return hl::Pixel(kPageLeft + page.x, kPageTop + page.y); }
    static void MoveOnPage(POINT page) { hl::MoveMouse(kPageLeft + page.x, kPageTop + page.y); }
};

TEST_F(DragToScreen, AMoveIsShownInItsTurnAndMovesArrivingTogetherAreComposedOnce)
{
    const uint32_t t0 = hl::Now();
    uint64_t presentsBefore = 0;
    struct Seen {
        uint32_t atNewPlace = 0, atOldPlace = 0, atLastPlace = 0, onTheWay = 0;
        uint64_t presents = 0;
    } seen;
    const POINT first{420, 220};
    const POINT onTheWay{500, 300};
    const POINT last{640, 420};

    hl::ScheduleAction(t0 + 5, [] {
        MoveOnPage(kGrab);
        hl::PressButton();
    });
    // During the turn's sleep from t0 + 20: the next turn takes it.
    hl::ScheduleAction(t0 + 25, [&] { MoveOnPage(first); });
    hl::ScheduleAction(t0 + 31, [&] {
        seen.atNewPlace = OnScreen(first);
        seen.atOldPlace = OnScreen(kGrab);
    });
    // Five moves at once, during one sleep.
    hl::ScheduleAction(t0 + 45, [&] {
        presentsBefore = hl::GetStats().presents;
        for (int i = 1; i <= 4; ++i)
            MoveOnPage(POINT{first.x + (onTheWay.x - first.x) * i / 4, first.y + (onTheWay.y - first.y) * i / 4});
        MoveOnPage(last);
    });
    hl::ScheduleAction(t0 + 51, [&] {
        seen.presents = hl::GetStats().presents - presentsBefore;
        seen.atLastPlace = OnScreen(last);
        seen.onTheWay = OnScreen(onTheWay);
        hl::ReleaseButton();
        PostQuitMessage(0);
    });
    EXPECT_EQ(RunMainLoop(), 0);

    EXPECT_EQ(seen.atNewPlace, kRed) << "the move of t0 + 25 is on the screen at t0 + 30";
    EXPECT_EQ(seen.atOldPlace, kBackground);
    EXPECT_EQ(seen.atLastPlace, kRed);
    EXPECT_EQ(seen.onTheWay, kBackground);
    EXPECT_EQ(seen.presents, 1u) << "one compose and one present for the five moves";
}

}  // namespace
}  // namespace viewtest
