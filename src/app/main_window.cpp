// The main window's message table and the commands the buttons and keys give.
#include "app/main_window.h"

#include "app/app_globals.h"
#include "app/application.h"
#include "app/bitmap_dialog.h"
#include "app/highlight.h"
#include "app/hints.h"
#include "app/keyboard_play.h"
#include "app/switch_scan.h"
#include "app/main_loop.h"
#include "app/page_saving.h"
#include "app/page_window.h"
#include "app/quit_guard.h"
#include "audio/music_manager.h"
#include "audio/sound_effect.h"
#include "audio/sticker_names.h"
#include "diagnostics/log.h"
#include "document/catalogue.h"
#include "picker/commands.h"
#include "picker/screens.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "printing/page_picture.h"
#include "printing/printer.h"
#include "settings/options.h"
#include "settings/settings.h"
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
void SavePageInPlace(HWND window)
{
    DropHeldSticker();
    SavePageNow(window);
}

void TurnPage(HWND window, int direction)
{
    DropHeldSticker();
    TurnPageSaving(window, direction);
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
        g_animView.ChooseTool(PageMode::FlipTool);
        break;
    case 'I': g_mainScreen.ClickButton(window, IDM_INFO); break;
    case 'M': MidiManager.ToggleMusic(window); break;
    case 'P':
        if (settings::Current().IsOn("print")) g_mainScreen.ClickButton(window, IDM_PRINT);
        break;
    case 'Q':
        if (!g_quitGuard.OnQDown(window)) g_mainScreen.ClickButton(window, IDM_QUIT);
        break;
    case 'R':
        g_mainScreen.SelectTool(window, IDM_REMOVE);
        g_animView.ChooseTool(PageMode::RemoveTool);
        break;
    default: break;
    }
}

bool IsDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// The keys with Ctrl: Z takes the last change of the page back, Y and
// Shift+Z do it again, S saves the page as a picture. True when the key was
// one of them; any other key with Ctrl does what it does without.
bool ActOnControlKey(HWND window, WPARAM key)
{
    if (!IsDown(VK_CONTROL) || IsDown(VK_MENU)) return false;
    const bool shift = IsDown(VK_SHIFT);
    if (key == 'Z') {
        g_mainWindow.OnHistoryStep(window, shift ? HistoryStep::Redo : HistoryStep::Undo);
    } else if (key == 'Y' && !shift) {
        g_mainWindow.OnHistoryStep(window, HistoryStep::Redo);
    } else if (key == 'S' && !shift) {
        g_mainWindow.OnSavePicture(window, false);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void CMainWindow::OnPaint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (g_pCurrentScreen) g_pCurrentScreen->Paint(dc);
    g_highlight.AfterMainPainted(dc);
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
    } else if (g_pCurrentScreen) {
        g_pCurrentScreen->DrawControl(item, controlId);
    }
    // A ring over the button stays over its new face.
    g_highlight.AfterButtonDrawn(item);
}

void CMainWindow::OnKeyDown(HWND window, WPARAM key)
{
    // The parent's way out, whatever the settings and the screen.
    if (IsParentQuitChord(key)) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    if (AppState == Title && (key == VK_RETURN || key == VK_SPACE))
        PostMessageA(window, WM_COMMAND, IDM_START, 0);
    if (AppState != Running) return;
    if (ActOnControlKey(window, key)) return;
    if (g_switchScan.OnKeyDown(window, key)) return;
    // While scanning the highlight is the scan's.
    if (!g_switchScan.On() && g_keyboardPlay.OnKeyDown(window, key)) return;
    ActOnRunningKey(window, key);
}

void CMainWindow::OnKeyUp(HWND window, WPARAM key)
{
    if (key == 'Q') g_quitGuard.OnQUp();
}

LRESULT CMainWindow::OnHistoryStep(HWND window, HistoryStep step)
{
    // As a right click would: a new sticker goes back, and a placed one
    // still held by its button stays in the hand.
    if (g_animView.IsDragging()) {
        if (!IsDown(VK_LBUTTON)) g_animView.TakeBackHeldSticker(PageWindow());
        return 0;
    }
    if (!g_animDoc.StepHistory(step)) return 0;
    CSoundEffect(window, step == HistoryStep::Undo ? kPeelSound : kStickSound);
    return 1;
}

LRESULT CMainWindow::OnSavePicture(HWND window, bool withNotice)
{
    // The page file first, as for printing: a picture never stands between
    // the child and the page.
    SavePageInPlace(window);
    std::string written;
    const bool saved = SavePagePicture(&g_animView, &written);
    if (saved) CSoundEffect(window, kStickSound);
    if (!saved || withNotice)
        ShowBitmapDialog(window, 0, OkDialogProc, saved ? "PictureSavedDialogBkg" : "PictureNotSavedDialogBkg");
    SetFocus(window);
    return saved ? 1 : 0;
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
    // Held or turned off by the parent: the door's click and Q's do nothing.
    if (!g_quitGuard.AllowsQuitCommand()) {
        SetFocus(window);
        return 1;
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

namespace {

// When the last print command ended; a parent's print-delay counts from it.
DWORD g_lastPrintEnd = 0;
bool g_printedOnce = false;

// True when the print must not happen: printing is turned off (nothing at
// all), or it was asked again within the parent's delay (a soft beep, so the
// child hears that the button was heard).
bool PrintRefused()
{
    if (!settings::Current().IsOn("print")) return true;
    const DWORD delayMs = static_cast<DWORD>(settings::Current().Number("print-delay")) * 1000;
    if (delayMs == 0 || !g_printedOnce || timeGetTime() - g_lastPrintEnd >= delayMs) return false;
    MessageBeep(MB_OK);
    return true;
}

}  // namespace

LRESULT CMainWindow::OnPrint(HWND window)
{
    if (PrintRefused()) {
        SetFocus(window);
        return 1;
    }
    WriteLog("IDM_PRINT  %i", IDM_PRINT);
    // No printer at all: the page is kept as a picture instead, and the
    // child is told where it went.
    if (!CPrinter::AnyPrintQueue()) {
        OnSavePicture(window, true);
        WriteLog("IDM_PRINT end");
        return 1;
    }
    SavePageInPlace(window);
    {
        CPrinter printer(window, "Plumwik: Printing");
        SetFocus(window);
        WriteLog("IDM_PRINT end");
    }
    g_lastPrintEnd = timeGetTime();
    g_printedOnce = true;
    return 1;
}

LRESULT CMainWindow::OnClear(HWND window)
{
    g_mainScreen.SetActiveTool(kNone);
    DropHeldSticker();
    // The tool ends with its button: its cursor must not stay over the page.
    g_animView.EndTool();
    if (g_animDoc.GetSpriteList().Count() > kPageCornerCount) CSoundEffect clear(window, kClearSound);
    g_animView.RemoveAll();
    // The empty page is written, then shown again with its corner sprites
    // (the page stays empty on the screen even when the write failed).
    SavePageNow(window);
    g_animDoc.ShowPage(window, PageBackgroundTable[g_PageIndex.GetPage()], PageCornerTable);
    g_animDoc.NotePageChange(PageChange::Clear);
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
    // The hint's dialog gives the focus back to the tool's button, whose
    // focus face would then hold it pressed after the tool ends.
    g_mainScreen.m_nFocusTool = kNone;
    g_mainScreen.ClearSelectedSticker();
    g_mainScreen.SetActiveTool(toolId);
    g_animView.ChooseTool(flip ? PageMode::FlipTool : PageMode::RemoveTool);
    SetFocus(window);
    return 1;
}

LRESULT CMainWindow::OnInfo(HWND window)
{
    WriteLog("IDM_INFO");
    SavePageInPlace(window);
    ShowBitmapDialog(window, 0, OkDialogProc, "AboutDialogBkg");
    SetFocus(window);
    return 1;
}

LRESULT CMainWindow::OnTurnPage(HWND window, int direction)
{
    TurnPage(window, direction);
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
    // A sticker still hanging goes down first, and its button's selection
    // with it, before this button is selected.
    DropHeldSticker();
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
        // A picture that fails to load (damaged since the start) hangs
        // nothing, and its button does not stay chosen for nothing.
        if (sticker) g_animView.BeginPlacement(page, mouse.x, mouse.y, sticker);
        else g_mainScreen.ClearSelectedSticker();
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
    // A press beside the page ends a tool; the arrow shows in every case.
    if (!g_animView.EndTool()) g_cursorSet.Select(CURSOR_ARROW);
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

// A key acts once per press: while it is held the desktop repeats its
// key-down, and each repeat says the key was down before (KF_REPEAT). And a
// key's pressed face pauses the program for a moment, so presses coming
// faster than that pile up behind it: those that came while an earlier key's
// face showed or its command ran are let go, and the mouse waits for one
// pressed face at most.
struct KeyWork {
    bool seen = false;             // a key has shown its pressed face in this run
    bool commandPending = false;   // and its command is still to run
    DWORD doneAt = 0;              // when that key's face, then its command, had finished
};
KeyWork g_keyWork;

bool CameDuringKeyWork(DWORD pressedAt)
{
    return g_keyWork.seen && static_cast<int32_t>(pressedAt - g_keyWork.doneAt) < 0;
}

LRESULT HandleTimer(HWND window, WPARAM id)
{
    switch (id) {
    case kSaveTimerId: OnSaveTimer(window); break;
    case CQuitGuard::kTimerId: g_quitGuard.Poll(window); break;
    case CSwitchScan::kTimerId: g_switchScan.OnTimer(window); break;
    default: break;
    }
    return 0;
}

LRESULT HandleKeyDown(HWND window, WPARAM key, LPARAM lParam)
{
    if (HIWORD(lParam) & KF_REPEAT) return 0;
    if (CameDuringKeyWork(static_cast<DWORD>(GetMessageTime()))) return 0;
    const uint32_t faces = g_mainScreen.PressedFacesShown();
    g_mainWindow.OnKeyDown(window, key);
    if (g_mainScreen.PressedFacesShown() != faces) {
        g_keyWork.seen = true;
        g_keyWork.commandPending = true;
        g_keyWork.doneAt = timeGetTime();
    }
    return 0;
}

LRESULT HandleCommand(HWND window, WPARAM wParam)
{
    const LRESULT result = g_mainWindow.OnCommand(window, LOWORD(wParam), HIWORD(wParam));
    // The pressed face posts its command last: the first command after it is the key's.
    if (g_keyWork.commandPending) {
        g_keyWork.commandPending = false;
        g_keyWork.doneAt = timeGetTime();
    }
    return result;
}

LRESULT HandleCreate(HWND window, LPARAM lParam)
{
    g_keyWork = KeyWork{};
    return g_mainWindow.OnCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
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
    case WM_CREATE: return HandleCreate(window, lParam);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_PAINT: g_mainWindow.OnPaint(window); return 0;
    case WM_CLOSE: return g_mainWindow.OnClose(window);
    case WM_ERASEBKGND: return 1;   // the screen paints every pixel itself
    case WM_TIMER:
        return HandleTimer(window, wParam);
    case WM_ACTIVATEAPP: return HandleActivateApp(window, wParam);
    case WM_SETCURSOR: return HandleSetCursor();
    case WM_DRAWITEM:
        g_mainWindow.OnDrawItem(window, static_cast<int>(wParam), reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
    case WM_KEYDOWN: return HandleKeyDown(window, wParam, lParam);
    case WM_KEYUP: g_mainWindow.OnKeyUp(window, wParam); return 0;
    case WM_CHAR: return 0;   // letters act as keys, never as text
    case WM_COMMAND: return HandleCommand(window, wParam);
    case WM_MOUSEMOVE: g_mainWindow.OnMouseMove(window); return 0;
    case WM_LBUTTONDOWN: g_mainWindow.OnLButtonDown(window); return 0;
    case WM_LBUTTONUP: g_mainWindow.OnLButtonUp(window); return 0;
    case UM_CREATE_PAGE: g_mainWindow.OnCreatePage(window); return 0;
    case UM_CREATE_SCREEN: g_mainWindow.OnCreateScreen(window); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}
