// The main window in-process on the headless backend, in a folder with the
// generated data: what the start command builds, and the message table's
// results. The program's globals are used; each test starts its own
// application from the title.
#include "app/application.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/page_window.h"
#include "picker/commands.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/resource_table.h"
#include "platform/resources.h"
#include "platform/window_internal.h"
#include "document/catalogue.h"
#include "picker/screens.h"
#include "platform/system.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class MainWindowTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        RegisterProgramResources();
        m_previous = fs::current_path();
        m_folder = fs::temp_directory_path() / ("plumwik_app_shell_" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        fs::create_directory_symlink(fs::path(PLUMWIK_RUN_DIR) / "data3", m_folder / "data3");
        fs::current_path(m_folder);
        AppState = Title;
        g_appActive = 1;
        g_pApplication = new CApplication(MainWndProc, "PlumwikClass3", "Plumwik 3", plat::ProgramInstance(),
                                          SW_SHOWNORMAL, 100, 100, 1024, 768, WS_POPUP);
        m_main = g_pApplication->getHWnd();
        ASSERT_NE(m_main, nullptr);
        Pump();
    }

    void TearDown() override
    {
        delete g_pPageWindow;
        g_pPageWindow = nullptr;
        delete g_pApplication;
        g_pApplication = nullptr;
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
        HeadlessTest::TearDown();
    }

    int ChildrenOfClass(const char* className) const
    {
        int count = 0;
        for (HWND child : plat::ChildWindows(m_main))
            if (plat::WindowClassName(child) == className) ++count;
        return count;
    }

    fs::path m_previous;
    fs::path m_folder;
    HWND m_main = nullptr;
};

// Enter pressed twice before the first start command is carried out (a key
// held down, a busy moment): one page window and one set of buttons, and the
// program runs.
TEST_F(MainWindowTest, TwoStartsInTheQueueBuildTheMainScreenOnce)
{
    ASSERT_EQ(AppState, Title);
    EXPECT_EQ(plat::ChildWindows(m_main).size(), 1u) << "the start button";
    PostMessageA(m_main, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(m_main, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(m_main, WM_COMMAND, IDM_START, 0);   // and the start button's own
    Pump();
    EXPECT_EQ(ChildrenOfClass("ChildWindowTemplateClass"), 1);
    EXPECT_EQ(plat::ChildWindows(m_main).size(), 1u + 44u) << "the page window and the 44 picker buttons";
    EXPECT_EQ(AppState, Running);
    ASSERT_NE(g_pPageWindow, nullptr);
    RECT page;
    GetWindowRect(g_pPageWindow->getHWnd(), &page);
    EXPECT_EQ(page.left, 90);
    EXPECT_EQ(page.top, 90);
    EXPECT_EQ(page.right, 934);
    EXPECT_EQ(page.bottom, 678);
}

TEST_F(MainWindowTest, TheMessageTableAnswersAsTheDesktopExpects)
{
    const struct {
        UINT message;
        WPARAM wParam;
        LRESULT result;
        const char* what;
    } cases[] = {
        {WM_ERASEBKGND, 0, 1, "nothing is erased: the screen paints every pixel"},
        {WM_CHAR, 'c', 0, "letters are keys, not text"},
        {WM_SETCURSOR, 0, 0, "a control may still set its own cursor"},
        {WM_COMMAND, 5000, 0, "an id that is no command"},
        {WM_COMMAND, IDM_CATEGORY_FIRST, 1, "the current category again"},
        {WM_KEYDOWN, 'Q', 0, "Q on the title does nothing"},
    };
    for (const auto& c : cases) EXPECT_EQ(SendMessageA(m_main, c.message, c.wParam, 0), c.result) << c.what;
    Pump();
    EXPECT_TRUE(IsWindow(m_main)) << "the Q on the title closed nothing";
    EXPECT_EQ(AppState, Title);
}

plat::Event KeyEvent(plat::EventKind kind, int vk)
{
    plat::Event e;
    e.kind = kind;
    e.vk = vk;
    return e;
}

// When the main window carried out each next-page command.
std::vector<DWORD> g_nextPageTimes;

LRESULT RecordingMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDM_NEXTPAGE) g_nextPageTimes.push_back(timeGetTime());
    return MainWndProc(window, message, wParam, lParam);
}

// The main screen running, its next-page commands recorded.
class RunningMainWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        PostMessageA(m_main, WM_COMMAND, IDM_START, 0);
        Pump();
        ASSERT_EQ(AppState, Running);
        g_nextPageTimes.clear();
        SetWindowLongPtrA(m_main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingMainProc));
    }

    // Runs the program's loop as on the desktop (everything queued handled,
    // then 10 ms of idle) until the clock reaches until.
    static void RunUntil(DWORD until)
    {
        while (static_cast<int32_t>(timeGetTime() - until) < 0) {
            Pump();
            plat::headless::Advance(10);
        }
    }

    // A left click on the next-page button, pressed at the time given.
    static void ScheduleNextPageClick(DWORD at)
    {
        RECT r;
        GetWindowRect(g_mainScreen.ButtonWindow(IDM_NEXTPAGE), &r);
        plat::Event click;
        click.x = (r.left + r.right) / 2;
        click.y = (r.top + r.bottom) / 2;
        click.kind = plat::EventKind::ButtonDown;
        plat::headless::ScheduleEvent(at, click);
        click.kind = plat::EventKind::ButtonUp;
        plat::headless::ScheduleEvent(at + 20, click);
    }
};

// Page Down held for 5 s, the desktop repeating it 25 times a second after
// half a second, then a click on the next-page button as it is let go: one
// page turn for the hold (its pressed face shown once), one for the click,
// the click's within 0.2 s of the release.
TEST_F(RunningMainWindowTest, AHeldKeyActsOnceAndTheClickAfterItIsNotKeptWaiting)
{
    namespace hl = plat::headless;
    const DWORD t0 = timeGetTime() + 10;
    hl::ScheduleEvent(t0, KeyEvent(plat::EventKind::KeyDown, VK_NEXT));
    for (DWORD t = 500; t < 5000; t += 40) hl::ScheduleEvent(t0 + t, KeyEvent(plat::EventKind::KeyDown, VK_NEXT));
    const DWORD release = t0 + 5000;
    hl::ScheduleEvent(release, KeyEvent(plat::EventKind::KeyUp, VK_NEXT));
    ScheduleNextPageClick(release);
    const uint32_t faces = g_mainScreen.PressedFacesShown();
    RunUntil(release + 1000);
    EXPECT_EQ(g_mainScreen.PressedFacesShown() - faces, 1u);
    ASSERT_EQ(g_nextPageTimes.size(), 2u) << "one turn for the hold, one for the click";
    EXPECT_LE(g_nextPageTimes[0] - t0, 200u);
    EXPECT_LE(g_nextPageTimes[1] - release, 200u);
}

// Separate presses faster than their pressed faces can be shown: each one
// that came while an earlier key's face showed or its command ran is let go,
// so a click right after the burst waits for one face at most.
TEST_F(RunningMainWindowTest, PressesFasterThanTheirFacesDoNotKeepTheMouseWaiting)
{
    namespace hl = plat::headless;
    const DWORD t0 = timeGetTime() + 10;
    int presses = 0;
    for (DWORD t = 0; t < 2000; t += 50, ++presses) {
        hl::ScheduleEvent(t0 + t, KeyEvent(plat::EventKind::KeyDown, VK_NEXT));
        hl::ScheduleEvent(t0 + t + 20, KeyEvent(plat::EventKind::KeyUp, VK_NEXT));
    }
    const DWORD burstEnd = t0 + 2000;
    ScheduleNextPageClick(burstEnd);
    const uint32_t faces = g_mainScreen.PressedFacesShown();
    RunUntil(burstEnd + 2000);
    const uint32_t keyTurns = g_mainScreen.PressedFacesShown() - faces;
    EXPECT_GE(keyTurns, 2u) << "the burst still turns pages";
    EXPECT_LT(keyTurns, static_cast<uint32_t>(presses) / 2) << "but presses that came while one was handled are let go";
    ASSERT_EQ(g_nextPageTimes.size(), keyTurns + 1) << "the key turns, then the click's";
    EXPECT_LE(g_nextPageTimes.back() - (burstEnd + 20), static_cast<DWORD>(kClickHoldMs) + 50);
}

}  // namespace
