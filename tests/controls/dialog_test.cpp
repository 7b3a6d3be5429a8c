/*
 * Runs modal dialogs on the headless platform and checks their placement, painting, input and
 * results. A test usually schedules an action and then makes the dialog call, which blocks; the
 * action runs inside the dialog's own message loop, looks at the windows and screen, and sends the
 * input that ends it. OkDialogProc and OwnerProc note what they receive in globals, which the test
 * reads during the call or after it. The fixture resets those globals for each test, so counts
 * start from zero.
 */
#include "support/headless_fixture.h"

#include "app/bitmap_dialog.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// COLORREF holds red in its lowest byte, so 0x0000E0E0 is yellow and 0x000000C0 a dark red. The
// values differ, so one pixel tells which drawing branch ran.
constexpr COLORREF kPicture = 0x00336699;
constexpr COLORREF kButtonUp = 0x0000E0E0;
constexpr COLORREF kButtonDown = 0x000000C0;

struct DialogLog {
    int initDialogs = 0;
    LPARAM initParam = 0;
    int erases = 0;
    bool eraseHadDC = false;
    std::vector<UINT> drawStates;
    std::vector<WPARAM> commands;
    int ctlColorDlg = 0;
    RECT rectAtInit{};
};
DialogLog g_log;
bool g_handleErase = true;
int g_ownerMouseMessages = 0;

void FillWith(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The program's OK dialog procedure, with plain colours for its pictures.
INT_PTR OkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        ++g_log.initDialogs;
        g_log.initParam = lParam;
        // Taken before CenterOverParent moves the window, so it keeps the position the template
        // gave.
        GetWindowRect(dialog, &g_log.rectAtInit);
        CenterOverParent(dialog, 0);
        return 1;
    case WM_ERASEBKGND: {
        // Zero means not erased: the default handling then asks for a brush with WM_CTLCOLORDLG
        // and fills the dialog with that.
        if (!g_handleErase) return 0;
        ++g_log.erases;
        g_log.eraseHadDC = wParam != 0;
        RECT r;
        GetClientRect(dialog, &r);
        FillWith(reinterpret_cast<HDC>(wParam), r, kPicture);
        return 1;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        g_log.drawStates.push_back(item->itemState);
        FillWith(item->hDC, item->rcItem, item->itemState & ODS_SELECTED ? kButtonDown : kButtonUp);
        return 0;
    }
    case WM_CTLCOLORDLG:
        ++g_log.ctlColorDlg;
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // For this message the procedure returns the brush itself, not a handled flag. A stock
        // brush needs no deletion.
        return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
    case WM_COMMAND:
        g_log.commands.push_back(wParam);
        // The whole wParam is compared, so a notification code in the high word leaves the dialog
        // open. BN_CLICKED is 0, so a click on OK arrives as plain 1.
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, static_cast<INT_PTR>(wParam));
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A disabled window gets no mouse input, so this count must stand still during a dialog.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ++g_ownerMouseMessages;
    return DefWindowProcA(window, message, wParam, lParam);
}

class DialogTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        g_log = DialogLog{};
        g_handleErase = true;
        g_ownerMouseMessages = 0;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = OwnerProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "DialogTestOwner";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        m_owner = CreateWindowExA(0, "DialogTestOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        // The owner has the focus beforehand, so a test can check that it comes back afterwards.
        SetFocus(m_owner);
        Pump();
        m_template = BuildDialogTemplate(DIALOG_PICTURE);
        ASSERT_NE(m_template, nullptr);
    }

    void TearDown() override
    {
        GlobalFree(m_template);
        HeadlessTest::TearDown();
    }

    // Runs the dialog; `during` runs on the program's clock once the dialog
    // is up (after 10 ms of the program's time).
    INT_PTR RunDialog(std::function<void()> during, LPARAM init = 0x1234)
    {
        // Scheduled first, because DialogBoxIndirectParamA does not return until the dialog has
        // ended. The action, or a start hook, must therefore bring that end about.
        plat::headless::ScheduleAction(plat::headless::Now() + 10, std::move(during));
        auto* dlg = static_cast<LPCDLGTEMPLATEA>(GlobalLock(m_template));
        INT_PTR result = DialogBoxIndirectParamA(nullptr, dlg, m_owner, OkDialogProc, init);
        GlobalUnlock(m_template);
        return result;
    }

    static HWND TheDialog()
    {
        // Finds the dialog through its OK button, so null means that no window has the id IDOK,
        // which the tests read as closed.
        HWND button = plat::FindWindowById(IDOK);
        return button ? GetParent(button) : nullptr;
    }

    HWND m_owner = nullptr;
    HGLOBAL m_template = nullptr;
};

TEST_F(DialogTest, MeasuresCentresAndReturnsOneOnEnter)
{
    bool checked = false;
    INT_PTR result = RunDialog([&] {
        checked = true;
        HWND dialog = TheDialog();
        ASSERT_NE(dialog, nullptr);
        RECT r;
        GetWindowRect(dialog, &r);
        // (1024 - 360) / 2 = 332 across and (768 - 360) / 2 = 204 down.
        EXPECT_EQ(r.left, 332);
        EXPECT_EQ(r.top, 204);
        EXPECT_EQ(r.right - r.left, 360);
        EXPECT_EQ(r.bottom - r.top, 360);
        EXPECT_EQ(GetParent(dialog), m_owner);
        EXPECT_FALSE(IsWindowEnabled(m_owner));
        HWND button = GetDlgItem(dialog, IDOK);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(GetFocus(), button);   // WM_INITDIALOG returned 1: the first item has the focus
        GetWindowRect(button, &r);
        EXPECT_EQ(r.left, 332 + 114);
        EXPECT_EQ(r.top, 204 + 296);
        EXPECT_EQ(r.right - r.left, 128);
        EXPECT_EQ(r.bottom - r.top, 50);
        // The picture and the released button are on the screen.
        plat::FlushScreen();
        EXPECT_EQ(plat::headless::Pixel(340, 210), kPicture);
        EXPECT_EQ(plat::headless::Pixel(332 + 120, 204 + 300), kButtonUp);
        EXPECT_EQ(plat::headless::Pixel(100, 100), 0xFFFFFFu);
        plat::headless::Key(VK_RETURN);
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    EXPECT_EQ(GetFocus(), m_owner);
    EXPECT_EQ(TheDialog(), nullptr);
    EXPECT_EQ(g_log.initDialogs, 1);
    EXPECT_EQ(g_log.initParam, 0x1234);
    // Created at the template's position, (0, 0), before the procedure moved it.
    EXPECT_EQ(g_log.rectAtInit.left, 0);
    EXPECT_EQ(g_log.rectAtInit.top, 0);
    EXPECT_GE(g_log.erases, 1);
    EXPECT_TRUE(g_log.eraseHadDC);
    EXPECT_FALSE(g_log.drawStates.empty());
    ASSERT_EQ(g_log.commands.size(), 1u);
    EXPECT_EQ(g_log.commands[0], static_cast<WPARAM>(IDOK));
}

// The program hands the built template over by its unlocked handle.
TEST_F(DialogTest, TheTemplatesHandleServesAsTheTemplate)
{
    plat::headless::ScheduleAction(plat::headless::Now() + 10, [] { plat::headless::Key(VK_RETURN); });
    INT_PTR result = DialogBoxIndirectParamA(nullptr, static_cast<LPCDLGTEMPLATEA>(m_template), m_owner,
                                             OkDialogProc, 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_log.initDialogs, 1);
}

TEST_F(DialogTest, EscapeReturnsTwoAndClicksElsewhereDoNothing)
{
    INT_PTR result = RunDialog([&] {
        int before = g_ownerMouseMessages;
        plat::headless::Click(100, 100);
        // The click needs a turn of the message loop before its effect can be checked, hence a
        // second action 10 ms later. The count is captured by value because the outer lambda,
        // which owns it, has returned by then.
        plat::headless::ScheduleAction(plat::headless::Now() + 10, [&, before] {
            EXPECT_EQ(g_ownerMouseMessages, before);
            EXPECT_NE(TheDialog(), nullptr);
            EXPECT_TRUE(g_log.commands.empty());
            plat::headless::Key(VK_ESCAPE);
        });
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    ASSERT_EQ(g_log.commands.size(), 1u);
    EXPECT_EQ(g_log.commands[0], static_cast<WPARAM>(IDCANCEL));
}

TEST_F(DialogTest, TheOkButtonShowsPressedAndEndsTheDialog)
{
    INT_PTR result = RunDialog([&] {
        // (482, 524) is inside the button, which covers 446 to 573 across and 500 to 549 down.
        // Press and release are separate actions so that the pressed face is drawn between them.
        plat::headless::MoveMouse(332 + 150, 204 + 320);
        plat::headless::PressButton();
        plat::headless::ScheduleAction(plat::headless::Now() + 10, [&] {
            plat::FlushScreen();
            EXPECT_EQ(plat::headless::Pixel(332 + 150, 204 + 320), kButtonDown);
            EXPECT_NE(TheDialog(), nullptr);
            plat::headless::ReleaseButton();
        });
    });
    EXPECT_EQ(result, 1);
    ASSERT_FALSE(g_log.drawStates.empty());
    EXPECT_EQ(g_log.drawStates.back() & ODS_SELECTED, 0u);
    bool sawPressed = false;
    for (UINT state : g_log.drawStates) sawPressed |= (state & ODS_SELECTED) != 0;
    EXPECT_TRUE(sawPressed);
    ASSERT_EQ(g_log.commands.size(), 1u);
    EXPECT_EQ(g_log.commands[0], MAKEWPARAM(IDOK, 0));
}

TEST_F(DialogTest, UnhandledEraseFillsWithTheDialogColourBrush)
{
    g_handleErase = false;
    INT_PTR result = RunDialog([&] {
        plat::FlushScreen();
        EXPECT_EQ(plat::headless::Pixel(340, 210), 0u);   // the black brush from WM_CTLCOLORDLG
        plat::headless::Key(VK_RETURN);
    });
    EXPECT_EQ(result, 1);
    EXPECT_GE(g_log.ctlColorDlg, 1);
}

TEST_F(DialogTest, StartHookSeesTheDialogAndCanAnswerIt)
{
    // Static so that the hook, a lambda without captures, can store into it. The assignment below
    // resets it if the test is repeated.
    static HWND seen = nullptr;
    seen = nullptr;
    plat::SetDialogStartHook([](HWND dialog) {
        seen = dialog;
        plat::headless::Key(VK_ESCAPE);
    });
    INT_PTR result = RunDialog([] {});
    // The hook outlives the call that set it, so it is removed here, or it would answer later
    // dialogs with Escape.
    plat::SetDialogStartHook(nullptr);
    EXPECT_EQ(result, 2);
    EXPECT_NE(seen, nullptr);
}

TEST_F(DialogTest, DamagedTemplatesAreRefused)
{
    // DLGTEMPLATE takes 18 bytes, so 20 leave room for one WORD and no items. The call must give
    // -1, with the owner left enabled and no WM_INITDIALOG sent.
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 20);
    auto* dlg = static_cast<DLGTEMPLATE*>(GlobalLock(block));
    dlg->cdit = 3;   // three items that are not there
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, dlg, m_owner, OkDialogProc, 0), -1);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, nullptr, m_owner, OkDialogProc, 0), -1);
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    EXPECT_EQ(g_log.initDialogs, 0);
}

TEST_F(DialogTest, QuitDuringTheDialogEndsItAndReachesTheMainLoop)
{
    // The dialog's own loop meets the quit first. It must end with 0 and still leave WM_QUIT, with
    // its exit code 3, for the main loop, which would otherwise go on running.
    INT_PTR result = RunDialog([] { PostQuitMessage(3); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(DialogTest, DestroyingTheOwnerTakesTheDialogWithIt)
{
    // An owned window is destroyed with its owner, so the modal loop must notice that its dialog
    // has gone and return 0 without any EndDialog.
    INT_PTR result = RunDialog([this] { DestroyWindow(m_owner); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsWindow(m_owner));
    EXPECT_EQ(TheDialog(), nullptr);
    EXPECT_EQ(EndDialog(nullptr, 1), FALSE);
}

TEST_F(DialogTest, AChildOwnerMeansItsTopLevelWindow)
{
    // The child's right edge is 934 and its bottom 678, so centring over it would give (287, 159).
    // Finding (332, 204) shows that the top-level window was used instead.
    HWND child = CreateWindowExA(0, "DialogTestOwner", "", WS_CHILD | WS_VISIBLE, 90, 90, 844, 588, m_owner,
                                 PLAT_ID_AS_MENU(5), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    plat::headless::ScheduleAction(plat::headless::Now() + 10, [this] {
        HWND dialog = TheDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(GetParent(dialog), m_owner);
        EXPECT_FALSE(IsWindowEnabled(m_owner));
        RECT r;
        GetWindowRect(dialog, &r);
        EXPECT_EQ(r.left, 332);
        EXPECT_EQ(r.top, 204);
        plat::headless::Key(VK_RETURN);
    });
    auto* dlg = static_cast<LPCDLGTEMPLATEA>(GlobalLock(m_template));
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, dlg, child, OkDialogProc, 0), 1);
    GlobalUnlock(m_template);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

}  // namespace
