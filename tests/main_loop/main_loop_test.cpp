// The main loop on the headless backend's virtual clock: the idle branch
// redraws only while active and running, sleeps 10 ms a turn, and waits
// (the clock jumps, no turns are spent) while another application is active.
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
    default:
        return DefWindowProcA(w, m, wp, lp);
    }
}

LRESULT TestPageProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

void RecordRedraw(HWND page)
{
    g_redrawnWindow = page;
    g_redrawTimes.push_back(timeGetTime());
    g_events.push_back("redraw");
}

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        g_redrawTimes.clear();
        g_redrawnWindow = nullptr;
        g_exitCode = 0;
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

    static std::vector<uint32_t> Every10(uint32_t from, uint32_t to)
    {
        std::vector<uint32_t> out;
        for (uint32_t t = from; t < to; t += 10) out.push_back(t);
        return out;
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

TEST_F(MainLoop, RedrawsEvery10msWhileActiveAndWaitsWhileInactive)
{
    AppState = Running;
    At(100, [] { hl::Activate(false); });
    At(1000, [] { hl::Activate(true); });
    At(1200, [] { hl::RequestClose(); });
    hl::Stats stats = Run();

    std::vector<uint32_t> expected = Every10(0, 100);
    for (uint32_t t : Every10(1000, 1200)) expected.push_back(t);
    EXPECT_EQ(g_redrawTimes, expected);
    EXPECT_EQ(g_redrawnWindow, m_page->getHWnd());
    // 900 ms inactive cost one wait and no turns: the clock jumped.
    EXPECT_EQ(stats.waits, 1u);
    EXPECT_EQ(stats.delays, 30u);
    EXPECT_EQ(hl::Now(), 1200u);
}

TEST_F(MainLoop, OnlySleepsBeforeRunningAndWithoutAPageWindow)
{
    At(50, [] { AppState = Starting; });
    At(100, [] { AppState = Running; });
    At(150, [] { g_pPageWindow = nullptr; });
    At(200, [] { hl::RequestClose(); });
    hl::Stats stats = Run();
    EXPECT_EQ(g_redrawTimes, Every10(100, 150));
    EXPECT_EQ(stats.delays, 20u);   // every idle turn sleeps, redraw or not
    EXPECT_EQ(stats.waits, 0u);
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
