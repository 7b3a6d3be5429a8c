// The application object and its display mode on the headless backend, which
// records every full-screen switch: one switch after the window is shown, one
// restore when the object goes, and the logged failures.
#include "app/application.h"
#include "diagnostics/log.h"
#include "platform/headless/headless.h"
#include "platform/window_internal.h"
#include "temp_runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace hl = plat::headless;

bool g_failCreate = false;

LRESULT MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_CREATE) return g_failCreate ? -1 : 0;
    return DefWindowProcA(w, m, wp, lp);
}

int Count(hl::TraceKind kind)
{
    int n = 0;
    for (const auto& e : hl::Trace()) n += e.kind == kind;
    return n;
}

class DisplayMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log goes to log.txt in the current folder: a folder of our own.
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.path());
        LogEnabled = 1;
        g_failCreate = false;
        hl::Reset();
        ASSERT_NE(plat::StartBackend("headless", 1024, 768), nullptr);
        plat::ResetWindowSystem();
    }
    void TearDown() override
    {
        plat::ResetWindowSystem();
        plat::StopBackend();
        LogEnabled = 0;
        std::filesystem::current_path(m_oldDir);
    }

    // The log's messages, without their time stamps.
    std::vector<std::string> LogMessages() const
    {
        std::vector<std::string> messages;
        std::ifstream in(m_folder.path() + "/log.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t at = line.find(":  ");
            messages.push_back(at == std::string::npos ? line : line.substr(at + 3));
        }
        return messages;
    }

    CApplication* MakeApplication()
    {
        return new CApplication(MainProc, "PlumwikClass3", "Plumwik 3", nullptr, SW_SHOW, 100, 100, g_nScreenWidth,
                                g_nScreenHeight, WS_POPUP);
    }

    TempRuntimeFolder m_folder;
    std::filesystem::path m_oldDir;
};

TEST_F(DisplayMode, TheApplicationTakesTheScreenOnceAndGivesItBackWhenDeleted)
{
    EXPECT_EQ(g_nScreenWidth, 1024);
    EXPECT_EQ(g_nScreenHeight, 768);
    CApplication* app = MakeApplication();
    ASSERT_NE(app->getHWnd(), nullptr);
    EXPECT_TRUE(IsWindowVisible(app->getHWnd()));
    RECT r;
    GetWindowRect(app->getHWnd(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
    EXPECT_NE(app->m_pDirectDraw, nullptr);
    ASSERT_EQ(Count(hl::TraceKind::EnterFullScreen), 1);
    for (const auto& e : hl::Trace()) {
        if (e.kind != hl::TraceKind::EnterFullScreen) continue;
        EXPECT_EQ(e.x, 1024);
        EXPECT_EQ(e.y, 768);
        EXPECT_EQ(e.value, 32);
    }
    EXPECT_EQ(Count(hl::TraceKind::LeaveFullScreen), 0);
    HWND window = app->getHWnd();
    delete app;
    EXPECT_EQ(Count(hl::TraceKind::LeaveFullScreen), 1);
    // The window is the close sequence's to destroy, not the object's.
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(LogMessages().empty());
}

TEST_F(DisplayMode, WithoutAWindowTheModeStaysAndTheFailureIsLogged)
{
    g_failCreate = true;
    CApplication* app = MakeApplication();
    EXPECT_EQ(app->getHWnd(), nullptr);
    EXPECT_EQ(Count(hl::TraceKind::EnterFullScreen), 0);
    EXPECT_EQ(LogMessages(), std::vector<std::string>{"SetCooperativeLevel Failed"});
    // The object stays held after the failure, and goes at the end with
    // nothing to restore.
    EXPECT_NE(app->m_pDirectDraw, nullptr);
    delete app;
    EXPECT_EQ(Count(hl::TraceKind::LeaveFullScreen), 0);
    EXPECT_EQ(LogMessages().size(), 1u);
}

TEST_F(DisplayMode, WithoutADisplayTheObjectCannotBeMade)
{
    CApplication* app = MakeApplication();
    app->LeaveFullScreen();
    ASSERT_EQ(app->m_pDirectDraw, nullptr);
    plat::StopBackend();
    EXPECT_EQ(app->EnterFullScreen(app->getHWnd(), 1024, 768), 0);
    EXPECT_EQ(app->m_pDirectDraw, nullptr);
    EXPECT_EQ(LogMessages(), std::vector<std::string>{"DirectDrawCreateEx Failed"});
    // Leaving without an object does nothing.
    app->LeaveFullScreen();
    EXPECT_EQ(LogMessages().size(), 1u);
    delete app;
}

TEST_F(DisplayMode, AModeTheDisplayRefusesIsLoggedAndTheObjectStaysHeld)
{
    CApplication* app = MakeApplication();
    app->LeaveFullScreen();
    ASSERT_EQ(app->m_pDirectDraw, nullptr);
    hl::ClearTrace();
    EXPECT_EQ(app->EnterFullScreen(app->getHWnd(), 0, 768), 0);
    EXPECT_EQ(LogMessages(), std::vector<std::string>{"SetDisplayMode Failed"});
    EXPECT_NE(app->m_pDirectDraw, nullptr);
    EXPECT_EQ(Count(hl::TraceKind::EnterFullScreen), 0);
    // At the end it is let go with nothing to restore, and nothing more is logged.
    delete app;
    EXPECT_EQ(Count(hl::TraceKind::LeaveFullScreen), 0);
    EXPECT_EQ(LogMessages().size(), 1u);
}

TEST_F(DisplayMode, TheDisplayObjectsRules)
{
    CApplication* app = MakeApplication();
    HWND window = app->getHWnd();
    IDirectDraw* dd = nullptr;
    EXPECT_LT(DirectDrawCreate(reinterpret_cast<GUID*>(1), &dd, nullptr), 0);
    EXPECT_EQ(dd, nullptr);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    hl::ClearTrace();
    // No mode without the exclusive level; the level needs a live window and
    // exclusive together with full screen.
    EXPECT_LT(dd->SetDisplayMode(1024, 768, 32), 0);
    EXPECT_LT(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), 0);
    EXPECT_LT(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE), 0);
    EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_LT(dd->SetDisplayMode(1024, 768, 32), 0);
    EXPECT_EQ(dd->SetCooperativeLevel(window, 0x11), DD_OK);
    EXPECT_LT(dd->SetDisplayMode(0, 768, 32), 0);
    EXPECT_EQ(Count(hl::TraceKind::EnterFullScreen), 0);
    EXPECT_EQ(dd->SetDisplayMode(1024, 768, 32), DD_OK);
    EXPECT_EQ(Count(hl::TraceKind::EnterFullScreen), 1);
    // Restoring twice restores once; releasing with the mode still set
    // restores it too.
    EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
    EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
    EXPECT_EQ(Count(hl::TraceKind::LeaveFullScreen), 1);
    EXPECT_EQ(dd->SetDisplayMode(1024, 768, 32), DD_OK);
    EXPECT_EQ(dd->Release(), 0);
    EXPECT_EQ(Count(hl::TraceKind::LeaveFullScreen), 2);
    delete app;
}

}  // namespace
