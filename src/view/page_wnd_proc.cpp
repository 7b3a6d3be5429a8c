#include "view/page_wnd_proc.h"

#include "platform/user.h"
#include "view/anim_view.h"
#include "view/cursor_set.h"
#include "view/page_view_host.h"

namespace {

int MouseX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int MouseY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

LRESULT OnSize(HWND window)
{
    MoveWindow(window, kPageLeft, kPageTop, kPageWidth, kPageHeight, TRUE);
    return 0;
}

LRESULT OnPaint(HWND window)
{
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    g_animView.Refresh();
    EndPaint(window, &paint);
    return 0;
}

LRESULT OnSetCursor()
{
    g_cursorSet.Apply();
    return 0;
}

// The keyboard stays with the main window.
LRESULT OnMouseMove(HWND window, WPARAM keys, LPARAM lParam)
{
    if (GetFocus() != window) SetFocus(GetParent(window));
    g_animView.OnMouseMove(window, keys, MouseX(lParam), MouseY(lParam));
    return 0;
}

// Whatever the click did was the picker's selection's last act.
LRESULT OnLButtonDown(HWND window, WPARAM keys, LPARAM lParam)
{
    g_animView.Host().ClearSelectedSticker();
    g_animView.OnLButtonDown(window, keys, MouseX(lParam), MouseY(lParam));
    g_animView.Host().EndActiveTool();
    return 0;
}

LRESULT OnLButtonUp(HWND window, WPARAM keys, LPARAM lParam)
{
    g_animView.Host().EndActiveTool();
    g_animView.Host().ClearSelectedSticker();
    g_animView.OnLButtonUp(window, keys, MouseX(lParam), MouseY(lParam));
    return 0;
}

LRESULT OnRButtonDown(HWND window, WPARAM keys, LPARAM lParam)
{
    g_animView.OnRButtonDown(window, keys, MouseX(lParam), MouseY(lParam));
    return 0;
}

// The capture goes when another program comes to the front (or a box takes
// the mouse): a sticker held at the mouse is dropped where it is, so none
// stays glued to the pointer.
LRESULT OnCaptureChanged(HWND window, LPARAM newCapture)
{
    if (reinterpret_cast<HWND>(newCapture) != window) g_animView.DropHeldSticker(window);
    return 0;
}

}  // namespace

LRESULT PageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        return OnSize(window);
    case WM_PAINT:
        return OnPaint(window);
    case WM_SETCURSOR:
        return OnSetCursor();
    case WM_MOUSEMOVE:
        return OnMouseMove(window, wParam, lParam);
    case WM_LBUTTONDOWN:
        return OnLButtonDown(window, wParam, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(window, wParam, lParam);
    case WM_RBUTTONDOWN:
        return OnRButtonDown(window, wParam, lParam);
    case WM_CAPTURECHANGED:
        return OnCaptureChanged(window, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
