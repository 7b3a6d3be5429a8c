// The main window in-process on the headless backend, in a folder with the
// generated data: what the start command builds, and the message table's
// results. The program's globals are used; each test starts its own
// application from the title.
#include "app/application.h"
#include "app/commands.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/page_window.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/resource_table.h"
#include "platform/resources.h"
#include "platform/window_internal.h"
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

}  // namespace
