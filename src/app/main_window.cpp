// The main window's message table and the commands the buttons and keys give.
#include "app/main_window.h"

#include "app/app_globals.h"
#include "app/application.h"
#include "app/bitmap_dialog.h"
#include "app/commands.h"
#include "app/hints.h"
#include "app/main_loop.h"
#include "app/page_window.h"
#include "audio/sound_effect.h"
#include "audio/sticker_names.h"
#include "diagnostics/log.h"
#include "picker/catalogue.h"
#include "picker/screens.h"
#include "printing/printer.h"
#include "settings/options.h"
#include "view/cursor_set.h"
#include "view/page_wnd_proc.h"

CMainWindow g_mainWindow;

namespace {

constexpr int kNone = kNoId;
// The four page corner sprites are always on the page; 100 stickers more
// fill it.
constexpr int kFullPageSprites = 104;

constexpr int kTurnPrevious = 0;
constexpr int kTurnNext = 1;

void SetButtonPushed(HWND button, BOOL pushed)
{
    if (button) SendMessageA(button, BM_SETSTATE, pushed, 0);
}

HWND PageWindow()
{
    return g_pPageWindow ? g_pPageWindow->getHWnd() : nullptr;
}

// A sticker hanging at the mouse or being dragged is stuck where it is
// before the page is saved or changed: no sticker may stay glued to the mouse
// across a page that is read anew.
void DropHeldSticker()
{
    if (PageWindow()) g_animView.DropHeldSticker(PageWindow());
}

// Saves the page and leaves it on the screen as it is. Showing it again from
// its file would bring back the last good file's stickers, and lose what the
// child sees, whenever the save failed (no save folder, a full disk).
void SavePageInPlace()
{
    DropHeldSticker();
    g_animDoc.SavePage();
}

void TurnPage(int direction)
{
    DropHeldSticker();
    g_animDoc.TurnPage(direction);
}

bool IsStickerCommand(int id)
{
    return id >= IDM_STICKER_FIRST && id <= IDM_STICKER_LAST;
}

bool IsCategoryCommand(int id)
{
    return id >= IDM_CATEGORY_FIRST && id <= IDM_CATEGORY_LAST;
}

// Each key does what its button does; letters arrive as their capital's
// code, whatever Shift and Caps Lock.
void ActOnRunningKey(HWND window, WPARAM key)
{
    switch (key) {
    case VK_PRIOR:
    case VK_UP: g_mainScreen.ClickButton(window, IDM_PREVPAGE); break;
    case VK_NEXT:
    case VK_DOWN: g_mainScreen.ClickButton(window, IDM_NEXTPAGE); break;
    case 'C': g_mainScreen.ClickButton(window, IDM_CLEAR); break;
    case 'F':
        g_mainScreen.SelectTool(window, IDM_FLIP);
        g_cursorSet.Select(CURSOR_FLIP);
        break;
    case 'I': g_mainScreen.ClickButton(window, IDM_INFO); break;
    case 'P': g_mainScreen.ClickButton(window, IDM_PRINT); break;
    case 'Q': g_mainScreen.ClickButton(window, IDM_QUIT); break;
    case 'R':
        g_mainScreen.SelectTool(window, IDM_REMOVE);
        g_cursorSet.Select(CURSOR_REMOVE);
        break;
    default: break;
    }
}

}  // namespace

void CMainWindow::OnPaint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (g_pCurrentScreen) g_pCurrentScreen->Paint(dc);
    EndPaint(window, &paint);
    if (AppState == Starting) AppState = Running;
    SetFocus(window);
}

void CMainWindow::OnDrawItem(HWND window, int controlId, const DRAWITEMSTRUCT* item)
{
    if (!item) return;
    if (controlId >= IDM_STICKER_FIRST) {
        // A sticker button draws itself: its sub-class knows its hover state.
        SendMessageA(item->hwndItem, WM_DRAWITEM, static_cast<WPARAM>(controlId), reinterpret_cast<LPARAM>(item));
        return;
    }
    if (g_pCurrentScreen) g_pCurrentScreen->DrawControl(item, controlId);
}

void CMainWindow::OnKeyDown(HWND window, WPARAM key)
{
    if (AppState == Title && (key == VK_RETURN || key == VK_SPACE))
        PostMessageA(window, WM_COMMAND, IDM_START, 0);
    if (AppState != Running) return;
    ActOnRunningKey(window, key);
}

LRESULT CMainWindow::OnCommand(HWND window, int controlId, int notifyCode)
{
    switch (controlId) {
    case IDM_START: return OnStart(window);
    case IDM_QUIT: return OnQuit(window);
    case IDM_PRINT: return OnPrint(window);
    case IDM_CLEAR: return OnClear(window);
    case IDM_FLIP:
    case IDM_REMOVE: return OnTool(window, controlId);
    case IDM_INFO: return OnInfo(window);
    case IDM_PREVPAGE: return OnTurnPage(window, kTurnPrevious);
    case IDM_NEXTPAGE: return OnTurnPage(window, kTurnNext);
    default: break;
    }
    if (IsCategoryCommand(controlId)) return OnCategory(window, controlId);
    if (IsStickerCommand(controlId)) return OnSticker(window, controlId);
    return 0;
}

LRESULT CMainWindow::OnStart(HWND window)
{
    // Only the first start counts: there is no way back to the title, and a
    // second start (a key repeat, a second press) must not build the page twice.
    if (AppState != Title) return 1;
    SetCurrentScreen(&g_mainScreen);
    g_mainScreen.Load(window);
    PostMessageA(window, UM_CREATE_PAGE, 0, 0);
    g_titleScreen.Destroy();
    AppState = Starting;
    return 1;
}

LRESULT CMainWindow::OnQuit(HWND window)
{
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

LRESULT CMainWindow::OnPrint(HWND window)
{
    WriteLog("IDM_PRINT  %i", IDM_PRINT);
    SavePageInPlace();
    {
        CPrinter printer(window, "Plumwik: Printing");
        SetFocus(window);
        WriteLog("IDM_PRINT end");
    }
    return 1;
}

LRESULT CMainWindow::OnClear(HWND window)
{
    g_mainScreen.SetActiveTool(kNone);
    DropHeldSticker();
    // The tool ends with its button: its cursor must not stay over the page.
    const int kind = g_cursorSet.GetKind();
    if (IsToolKind(kind)) g_cursorSet.Select(CURSOR_ARROW);
    if (g_animDoc.GetSpriteList().Count() > kPageCornerCount) CSoundEffect clear(window, kClearSound);
    g_animView.RemoveAll();
    // The empty page is written, then shown again with its corner sprites
    // (the page stays empty on the screen even when the write failed).
    g_animDoc.SavePage();
    g_animDoc.ShowPage(window, PageBackgroundTable[g_PageIndex.GetPage()], PageCornerTable);
    SetFocus(window);
    return 1;
}

LRESULT CMainWindow::OnTool(HWND window, int toolId)
{
    bool flip = toolId == IDM_FLIP;
    g_mainScreen.m_nFocusTool = kNone;
    if (flip)
        ShowHintOnce(window, &bShowFlipStkr, "FlipStkrDialogBkg");
    else
        ShowHintOnce(window, &bShowRemoveStkr, "RemoveStkrDialogBkg");
    g_mainScreen.ClearSelectedSticker();
    g_mainScreen.SetActiveTool(toolId);
    g_cursorSet.Select(flip ? CURSOR_FLIP : CURSOR_REMOVE);
    SetFocus(window);
    return 1;
}

LRESULT CMainWindow::OnInfo(HWND window)
{
    WriteLog("IDM_INFO");
    SavePageInPlace();
    ShowBitmapDialog(window, 0, OkDialogProc, "AboutDialogBkg");
    SetFocus(window);
    return 1;
}

LRESULT CMainWindow::OnTurnPage(HWND window, int direction)
{
    TurnPage(direction);
    HDC dc = GetDC(window);
    if (dc) {
        g_mainScreen.DrawPageLabel(dc);
        ReleaseDC(window, dc);
    }
    SetFocus(window);
    return 1;
}

LRESULT CMainWindow::OnCategory(HWND window, int categoryId)
{
    CSoundEffect select(window, kSelectSound);
    if (categoryId != g_mainScreen.m_nCategory) {
        SetButtonPushed(g_mainScreen.ButtonWindow(g_mainScreen.m_nCategory), TRUE);
        g_mainScreen.m_nCategory = categoryId;
        g_mainScreen.ClearSelectedSticker();
        // Pushing and releasing each sticker button repaints it with the new
        // category's thumbnail.
        for (int id = IDM_STICKER_FIRST; id <= IDM_STICKER_LAST; ++id) {
            HWND button = g_mainScreen.ButtonWindow(id);
            SetButtonPushed(button, TRUE);
            SetButtonPushed(button, FALSE);
            SetButtonPushed(button, TRUE);
        }
    }
    SetFocus(window);
    return 1;
}

LRESULT CMainWindow::OnSticker(HWND window, int stickerId)
{
    g_mainScreen.SetActiveTool(kNone);
    if (g_animDoc.GetSpriteList().Count() >= kFullPageSprites) {
        ShowBitmapDialog(window, 0, OkDialogProc, "NoMoreDialogBkg");
        g_mainScreen.m_nSticker = stickerId;
        g_mainScreen.ClearSelectedSticker();
        SetFocus(window);
        return 1;
    }
    if (g_mainScreen.m_nSticker != kNone && g_mainScreen.m_nSticker != stickerId)
        SetButtonPushed(g_mainScreen.ButtonWindow(g_mainScreen.m_nSticker), TRUE);
    g_mainScreen.m_nSticker = stickerId;
    CSoundEffect peel(window, kPeelSound);
    const int index = StickerCatalogueIndex(g_mainScreen.m_nCategory - IDM_CATEGORY_FIRST + 1,
                                            stickerId - IDM_STICKER_FIRST + 1);
    SayStickerName(index);
    ShowHintOnce(window, &bShowNewStkr, "NewStkrDialogBkg");

    HWND page = PageWindow();
    if (page) {
        POINT mouse{};
        GetCursorPos(&mouse);
        ScreenToClient(page, &mouse);
        CSprite* sticker = g_animDoc.NewSticker(StickerImageTable[index], index, mouse);
        if (sticker) g_animView.BeginPlacement(page, mouse.x, mouse.y, sticker);
    }
    SetFocus(window);
    return 1;
}

void CMainWindow::OnMouseMove(HWND window)
{
    if (GetFocus() != window) SetFocus(window);
}

void CMainWindow::OnLButtonDown(HWND window)
{
    WriteLog("WM_LButtonDown");
    g_mainScreen.SetActiveTool(kNone);
    g_cursorSet.Select(CURSOR_ARROW);
    SetCapture(window);
}

void CMainWindow::OnLButtonUp(HWND window)
{
    WriteLog("WM_LBUTTONUP Main window");
    ReleaseCapture();
}

void CMainWindow::OnCreatePage(HWND window)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(window, GWL_HINSTANCE));
    // The page window moves itself to its place at its first WM_SIZE.
    g_pPageWindow = new CPageWindow(PageWndProc, "ChildWindowTemplateClass", instance, 0, 0, 0, 0, window);
    if (g_pCurrentScreen) g_pCurrentScreen->Create(window);
}

void CMainWindow::OnCreateScreen(HWND window)
{
    if (g_pCurrentScreen) g_pCurrentScreen->Create(window);
}

namespace {

LRESULT HandleSetCursor()
{
    // Returning 0 lets a control set its own cursor after this one.
    SetCursor(g_cursorSet.Cursor(CURSOR_ARROW));
    return 0;
}

LRESULT HandleActivateApp(HWND window, WPARAM wParam)
{
    g_appActive = static_cast<int>(wParam);
    return g_mainWindow.OnActivateApp(window, wParam);
}

}  // namespace

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return g_mainWindow.OnCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_PAINT: g_mainWindow.OnPaint(window); return 0;
    case WM_CLOSE: return g_mainWindow.OnClose(window);
    case WM_ERASEBKGND: return 1;   // the screen paints every pixel itself
    case WM_ACTIVATEAPP: return HandleActivateApp(window, wParam);
    case WM_SETCURSOR: return HandleSetCursor();
    case WM_DRAWITEM:
        g_mainWindow.OnDrawItem(window, static_cast<int>(wParam), reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
    case WM_KEYDOWN: g_mainWindow.OnKeyDown(window, wParam); return 0;
    case WM_CHAR: return 0;   // letters act as keys, never as text
    case WM_COMMAND: return g_mainWindow.OnCommand(window, LOWORD(wParam), HIWORD(wParam));
    case WM_MOUSEMOVE: g_mainWindow.OnMouseMove(window); return 0;
    case WM_LBUTTONDOWN: g_mainWindow.OnLButtonDown(window); return 0;
    case WM_LBUTTONUP: g_mainWindow.OnLButtonUp(window); return 0;
    case UM_CREATE_PAGE: g_mainWindow.OnCreatePage(window); return 0;
    case UM_CREATE_SCREEN: g_mainWindow.OnCreateScreen(window); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}
