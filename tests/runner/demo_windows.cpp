/*
 * A small window program on the platform layer gives tests buttons, keys, a message box and a
 * dialog to drive. RunDemoProgram resets the shared state, opens the window and pumps messages,
 * polling or blocking, until its destruction posts WM_QUIT. DemoWindowProc turns input into
 * changes of g_demo and asks for a repaint; PaintMain shows those values as plain squares that can
 * be checked in a screenshot. What a picture cannot show, such as keys and their times, goes to
 * g_record for LastDemoRecord. Both globals serve one run at a time.
 */
#include "demo_windows.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/user.h"

#include <cstring>

namespace test_windows {

namespace {

constexpr const char* kDemoClass = "PlumwikDemoClass";
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
constexpr int kMaxCount = 10;

// An answer in the background colour means none was given yet: its square is painted but cannot be
// seen.
struct DemoState {
    int clicks = 0;
    COLORREF boxAnswer = kDemoBackground;
    COLORREF dialogAnswer = kDemoBackground;
    HCURSOR arrow = nullptr;
    bool active = true;
};
DemoState g_demo;
DemoRecord g_record;

void Fill(HDC dc, int x, int y, int w, int h, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    // FillRect leaves out the right and bottom edges, so this covers exactly w by h pixels.
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void PaintMain(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    Fill(dc, 0, 0, kScreenW, kScreenH, kDemoBackground);
    // Three clicks give squares at x 100, 150 and 200. The count itself goes on past kMaxCount,
    // only the row stops growing.
    for (int i = 0; i < g_demo.clicks && i < kMaxCount; ++i) Fill(dc, 100 + 50 * i, 300, 40, 40, kDemoCountColour);
    Fill(dc, 400, 450, 80, 80, g_demo.boxAnswer);
    Fill(dc, 600, 450, 80, 80, g_demo.dialogAnswer);
    Fill(dc, 900, 20, 40, 40, g_demo.active ? kDemoAnswerOk : kDemoAnswerCancel);
    EndPaint(window, &paint);
}

void DrawFace(const DRAWITEMSTRUCT* item)
{
    bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const RECT& r = item->rcItem;
    Fill(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, pressed ? kDemoFacePressed : kDemoFaceUp);
}

// The picture dialog: a template in units of two pixels like the program's
// own, 360 by 360 with an owner-drawn OK button of 128 by 50 at (114, 296).
WORD* PutWide(WORD* p, const char* text)
{
    while (*text) *p++ = static_cast<WORD>(*text++);
    *p++ = 0;
    // The result points just behind the closing zero, where the next field of the template begins.
    return p;
}

HGLOBAL BuildDemoTemplate()
{
    // A dialog unit is a quarter of the base width and an eighth of the base height. Scaling by 8
    // / bx and 16 / by keeps the pixels the same for other fonts: with bx 10, 180 becomes 144
    // units, and 144 * 10 / 4 is 360 again.
    LONG units = GetDialogBaseUnits();
    int bx = LOWORD(units), by = HIWORD(units);
    // The zeroed block leaves the fields not set below at 0. The caller has to free it.
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 4096);
    if (!block) return nullptr;
    auto* dlg = static_cast<DLGTEMPLATE*>(GlobalLock(block));
    dlg->style = WS_POPUP;
    dlg->cx = static_cast<short>(180 * 8 / bx);
    dlg->cy = static_cast<short>(180 * 16 / by);
    WORD* p = reinterpret_cast<WORD*>(dlg + 1);
    *p++ = 0;   // menu
    *p++ = 0;   // class
    *p++ = 0;   // title
    // An address of 1002 becomes 1004, while 1004 stays as it is.
    p = reinterpret_cast<WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t{3});   // items start on 4 bytes
    DLGITEMTEMPLATE item{};
    item.style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    item.x = static_cast<short>(57 * 8 / bx);
    item.y = static_cast<short>(148 * 16 / by);
    item.cx = static_cast<short>(64 * 8 / bx);
    item.cy = static_cast<short>(25 * 16 / by);
    item.id = IDOK;
    std::memcpy(p, &item, sizeof item);
    p += sizeof item / sizeof(WORD);
    p = PutWide(p, "BUTTON");
    p = PutWide(p, "&OK");
    *p++ = 0;
    dlg->cdit = 1;
    GlobalUnlock(block);
    return block;
}

INT_PTR DemoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        RECT parent, self;
        GetWindowRect(GetParent(dialog), &parent);
        GetWindowRect(dialog, &self);
        int w = self.right - self.left, h = self.bottom - self.top;
        // The parent's right and bottom edges serve as its width and height, which holds because
        // the main window sits at (0, 0). A dialog of 360 by 360 lands at (332, 204).
        MoveWindow(dialog, (parent.right - w) / 2, (parent.bottom - h) / 2, w, h, FALSE);
        return 1;
    }
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(dialog, &r);
        Fill(reinterpret_cast<HDC>(wParam), 0, 0, r.right, r.bottom, kDemoDialogFace);
        return 1;
    }
    case WM_DRAWITEM:
        DrawFace(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 0;
    case WM_COMMAND:
        // A click notification has 0 in its high word, so wParam equals the bare id. IDCANCEL has
        // no button here but can come from Escape.
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, static_cast<INT_PTR>(wParam));
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void ShowDemoBox(HWND window)
{
    int answer = MessageBoxA(window, "Keep the square green?", "Demo", MB_OKCANCEL);
    g_demo.boxAnswer = answer == IDOK ? kDemoAnswerOk : kDemoAnswerCancel;
    InvalidateRect(window, nullptr, FALSE);
}

void ShowDemoDialog(HWND window)
{
    HGLOBAL block = BuildDemoTemplate();
    if (!block) return;
    auto* dlg = static_cast<LPCDLGTEMPLATEA>(GlobalLock(block));
    INT_PTR result = DialogBoxIndirectParamA(reinterpret_cast<HINSTANCE>(GetWindowLongA(window, GWL_HINSTANCE)),
                                             dlg, window, DemoDialogProc, 0);
    // The template has to stay locked until the modal dialog has returned.
    GlobalUnlock(block);
    GlobalFree(block);
    g_record.windowAfterDialog.push_back(IsWindow(window) != FALSE);
    g_demo.dialogAnswer = result == IDOK ? kDemoAnswerOk : kDemoAnswerCancel;
    InvalidateRect(window, nullptr, FALSE);
}

// As the program's keys do: the button's pressed face for 125 ms, then its
// command.
void HoldPressedFace(HWND window)
{
    HWND button = GetDlgItem(window, kDemoCountButton);
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    // Sleep handles no messages, so the pressed face must be painted now or it would never be
    // seen.
    UpdateWindow(button);
    Sleep(125);
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
    // The command is posted, not sent, so it is handled only after the key message is finished.
    PostMessageA(window, WM_COMMAND, kDemoCountButton, reinterpret_cast<LPARAM>(button));
}

LRESULT DemoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        for (int id : {kDemoCountButton, kDemoBoxButton}) {
            CreateWindowExA(0, plat::kButtonClassName, "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                            id == kDemoCountButton ? 100 : 400, 100, 200, 100, window, PLAT_ID_AS_MENU(id),
                            create->hInstance, nullptr);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // Nothing needs erasing, as PaintMain fills the whole window first.
        return 1;
    case WM_PAINT:
        PaintMain(window);
        return 0;
    case WM_SETCURSOR:
        if (g_demo.arrow) {
            SetCursor(g_demo.arrow);
            return 1;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_DRAWITEM:
        DrawFace(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == kDemoCountButton) {
            ++g_demo.clicks;
            InvalidateRect(window, nullptr, FALSE);
        } else if (LOWORD(wParam) == kDemoBoxButton) {
            ShowDemoBox(window);
        }
        // A clicked button takes the focus; without giving it back, later keys would go to the
        // button and not arrive here.
        SetFocus(window);
        return 0;
    case WM_KEYUP:
        g_record.keyLog.push_back("up " + std::to_string(wParam));
        return 0;
    case WM_KEYDOWN:
        g_record.keyLog.push_back("down " + std::to_string(wParam));
        // Modifier keys appear in keyLog but get no entry in keyTimes, so the two lists do not
        // match by index.
        if (wParam == VK_CONTROL || wParam == VK_SHIFT || wParam == VK_MENU) return 0;
        // The time is taken before the key is acted on, since M and D return only when their box
        // or dialog closes.
        g_record.keyTimes.push_back(timeGetTime());
        if (wParam == 'H') HoldPressedFace(window);
        else if (wParam == 'M') ShowDemoBox(window);
        else if (wParam == 'D') ShowDemoDialog(window);
        else if (wParam == 'Q') DestroyWindow(window);
        return 0;
    case WM_ACTIVATEAPP:
        g_demo.active = wParam != 0;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Returns false at WM_QUIT, with its exit code.
bool RunPollingLoop(int* exitCode)
{
    MSG msg;
    for (;;) {
        // All waiting messages are handled before the loop sleeps again.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                *exitCode = static_cast<int>(msg.wParam);
                return false;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

int RunBlockingLoop()
{
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 on failure; the comparison ends the loop for both.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace

int RunDemoProgram(HINSTANCE instance, const DemoOptions& options)
{
    g_demo = DemoState{};
    g_record = DemoRecord{};
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DemoWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kDemoClass;
    RegisterClassExA(&wc);
    // The cursor is loaded before the window exists, so the first WM_SETCURSOR already finds it.
    g_demo.arrow = static_cast<HCURSOR>(LoadImageA(instance, "ArrowCursor", IMAGE_CURSOR, 0, 0, 0));
    HWND window = CreateWindowExA(0, kDemoClass, "Plumwik demo", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW, kScreenH,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    SetFocus(window);
    if (options.startupBox) MessageBoxA(window, "Starting", "Demo", MB_OK);
    // No messages are handled during this pause, so input arriving meanwhile waits for the loop.
    if (options.startupPauseMs) Sleep(options.startupPauseMs);
    int exitCode = 0;
    if (options.loop == DemoLoop::Polling) RunPollingLoop(&exitCode);
    else exitCode = RunBlockingLoop();
    if (g_demo.arrow) DestroyCursor(g_demo.arrow);
    // A class can be unregistered only when its windows are gone, which the end of the loop
    // provides.
    UnregisterClassA(kDemoClass, instance);
    return exitCode;
}

const DemoRecord& LastDemoRecord()
{
    // The reference stays valid, but the next RunDemoProgram clears what it refers to.
    return g_record;
}

}  // namespace test_windows
