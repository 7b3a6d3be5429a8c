// The main loop on the headless backend's virtual clock: the idle branch
// redraws only while active and running, sleeps 10 ms after a turn that
// redrew something, and otherwise waits (the clock jumps, no turns are
// spent) for the next message.
#include "app/main_loop.h"
#include "app/page_window.h"
#include "platform/gdi.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "platform/window_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = plat::headless;

std::vector<std::string> g_events;   // messages and redraws, in the order they happened
std::vector<uint32_t> g_redrawTimes;
HWND g_redrawnWindow = nullptr;
int g_exitCode = 0;
int g_staleTurns = 0;   // idle turns that still find something stale

LRESULT TestMainProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_ACTIVATEAPP:
        g_appActive = static_cast<int>(wp);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(g_exitCode);
        return 0;
    case WM_USER:
        g_events.push_back("message");
        return 0;
    case WM_USER + 1:   // a change: the page is stale for wp idle turns
        g_staleTurns = static_cast<int>(wp);
        return 0;
    default:
        return DefWindowProcA(w, m, wp, lp);
    }
}

LRESULT TestPageProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

// Every idle turn that may redraw; true (something was stale) while the
// last change lasts.
bool RecordRedraw(HWND page)
{
    g_redrawnWindow = page;
    g_redrawTimes.push_back(timeGetTime());
    g_events.push_back("redraw");
    if (g_staleTurns == 0) return false;
    --g_staleTurns;
    return true;
}

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        g_redrawTimes.clear();
        g_redrawnWindow = nullptr;
        g_exitCode = 0;
        g_staleTurns = 0;
        g_appActive = 1;
        AppState = Title;
        hl::Reset();
        ASSERT_NE(plat::StartBackend("headless", 1024, 768), nullptr);
        plat::ResetWindowSystem();

        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TestMainProc;
        wc.lpszClassName = "TestMain";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        m_main = CreateWindowExA(0, "TestMain", "", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_main, nullptr);
        m_page = new CPageWindow(TestPageProc, "ChildWindowTemplateClass", nullptr, 90, 90, 844, 588, m_main);
        ASSERT_NE(m_page->getHWnd(), nullptr);
        g_pPageWindow = m_page;
        SetIdleRedraw(RecordRedraw);
    }

    void TearDown() override
    {
        SetIdleRedraw(nullptr);
        g_pPageWindow = nullptr;
        delete m_page;
        plat::ResetWindowSystem();
        plat::StopBackend();
        g_appActive = 1;
        AppState = Title;
    }

    static void At(uint32_t t, std::function<void()> action) { hl::ScheduleAction(t, std::move(action)); }

    static hl::Stats Run(int expectedExit = 0)
    {
        EXPECT_EQ(RunMainLoop(), expectedExit);
        return hl::GetStats();
    }

    HWND m_main = nullptr;
    CPageWindow* m_page = nullptr;
};

TEST_F(MainLoop, PageWindowIsAVisibleChildOfItsClassWithTheRecordDefaults)
{
    WindowClassRecord record;
    record.Fill(TestPageProc, "AnyClass", nullptr);
    EXPECT_EQ(record.cbSize, 48u);
    EXPECT_EQ(record.style, 3u);
    EXPECT_EQ(record.hbrBackground, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(record.hCursor, nullptr);

    HWND page = m_page->getHWnd();
    EXPECT_EQ(GetParent(page), m_main);
    EXPECT_EQ(plat::WindowClassName(page), "ChildWindowTemplateClass");
    EXPECT_TRUE(GetWindowLongA(page, GWL_STYLE) & WS_VISIBLE);
    RECT r;
    GetWindowRect(page, &r);
    EXPECT_EQ(r.left, 90);
    EXPECT_EQ(r.bottom, 678);
    // A second page window reuses the registered class.
    CPageWindow again(TestPageProc, "ChildWindowTemplateClass", nullptr, 0, 0, 10, 10, m_main);
    EXPECT_NE(again.getHWnd(), nullptr);
}

TEST_F(MainLoop, RedrawsEvery10msWhileSomethingIsStaleAndOtherwiseWaits)
{
    AppState = Running;
    // Changes come with messages: three turns' worth of them at 100 and at
    // 1000 (while inactive from 500 to 900, so the second waits for 900).
    At(100, [this] { PostMessageA(m_main, WM_USER + 1, 3, 0); });
    At(500, [] { hl::Activate(false); });
    At(600, [this] { PostMessageA(m_main, WM_USER + 1, 2, 0); });
    At(900, [] { hl::Activate(true); });
    At(1200, [] { hl::RequestClose(); });
    hl::Stats stats = Run();

    // A turn that found nothing stale (at 0, 130, 920) waits for the next
    // message; one that redrew sleeps 10 ms and looks again.
    EXPECT_EQ(g_redrawTimes, (std::vector<uint32_t>{0, 100, 110, 120, 130, 900, 910, 920}));
    EXPECT_EQ(g_redrawnWindow, m_page->getHWnd());
    EXPECT_EQ(stats.delays, 5u);
    EXPECT_EQ(hl::Now(), 1200u);
}

TEST_F(MainLoop, BeforeRunningAndWithoutAPageWindowTheLoopOnlyWaits)
{
    At(50, [this] {
        AppState = Starting;
        PostMessageA(m_main, WM_USER + 1, 1, 0);
    });
    At(100, [this] {
        AppState = Running;
        PostMessageA(m_main, WM_USER + 1, 1, 0);
    });
    At(150, [this] {
        g_pPageWindow = nullptr;
        PostMessageA(m_main, WM_USER + 1, 1, 0);
    });
    At(200, [] { hl::RequestClose(); });
    hl::Stats stats = Run();
    EXPECT_EQ(g_redrawTimes, (std::vector<uint32_t>{100, 110}));
    EXPECT_EQ(stats.delays, 1u);
}

TEST_F(MainLoop, MessagesGoBeforeIdleWorkAndQuitGivesTheExitCode)
{
    AppState = Running;
    g_exitCode = 5;
    for (int i = 0; i < 3; ++i) PostMessageA(m_main, WM_USER, 0, 0);
    At(10, [this] { PostMessageA(m_main, WM_USER, 0, 0); });
    At(20, [this] { PostMessageA(m_main, WM_CLOSE, 0, 0); });
    Run(5);
    EXPECT_EQ(g_events, (std::vector<std::string>{"message", "message", "message", "redraw", "message", "redraw"}));
}

}  // namespace
