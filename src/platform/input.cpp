// Mouse and keyboard: backend events become window messages; capture, leave
// tracking, pointer position and clipping, key state, coordinate conversion.
#include "platform/window_core.h"
#include "platform/touch.h"

#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/system.h"

#include <algorithm>
#include <vector>

namespace plat::core {
namespace {

HWND HitChild(HWND w, POINT screen)
{
    for (HWND c : w->children) {
        if (!(c->style & WS_VISIBLE)) continue;
        RECT r = ScreenRect(c);
        if (PtInRect(&r, screen)) return HitChild(c, screen);
    }
    return w;
}

WPARAM MouseKeys()
{
    const State& s = S();
    WPARAM keys = 0;
    if (s.keys[VK_LBUTTON]) keys |= MK_LBUTTON;
    if (s.keys[VK_RBUTTON]) keys |= MK_RBUTTON;
    if (s.keys[VK_SHIFT]) keys |= MK_SHIFT;
    if (s.keys[VK_CONTROL]) keys |= MK_CONTROL;
    return keys;
}

UINT MouseMessage(const Event& e)
{
    const bool right = e.button == kRightButton;
    switch (e.kind) {
    case EventKind::ButtonDown: return right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    case EventKind::ButtonUp: return right ? WM_RBUTTONUP : WM_LBUTTONUP;
    default: return WM_MOUSEMOVE;
    }
}

void EndTrackingUnlessOver(HWND under)
{
    State& s = S();
    if (!s.tracking || s.tracking == under) return;
    HWND left = s.tracking;
    s.tracking = nullptr;
    if (Live(left)) Post(left, WM_MOUSELEAVE, 0, 0);
}

void ConvertMouse(const Event& e)
{
    State& s = S();
    s.cursorPos = ClampPointer(POINT{e.x, e.y});
    const UINT message = MouseMessage(e);
    if (e.kind == EventKind::ButtonDown || e.kind == EventKind::ButtonUp)
        s.keys[e.button == kRightButton ? VK_RBUTTON : VK_LBUTTON] = e.kind == EventKind::ButtonDown;

    HWND under = HitTest(s.cursorPos);
    EndTrackingUnlessOver(under);

    HWND target = Live(s.capture) ? s.capture : under;
    if (!target) return;
    const bool captured = target == s.capture;
    // Input to a disabled window (an owner behind a modal dialog) is dropped.
    if (!captured && !EnabledDeep(target)) return;
    // As on the platform, the cursor is not asked for while a window holds the
    // capture: the capturing window sets it itself.
    if (!captured) {
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, message));
        if (!Live(target)) return;
    }
    POINT client = s.cursorPos;
    ScreenToClient(target, &client);
    Post(target, message, MouseKeys(), MAKELPARAM(client.x, client.y));
}

void ConvertKey(const Event& e, bool down)
{
    State& s = S();
    if (e.vk <= 0 || e.vk > 255) return;
    // A key held down arrives as key-downs one after another (the desktop's
    // repeat) with a single release: each but the first says the key was
    // already down.
    const bool wasDown = s.keys[e.vk];
    s.keys[e.vk] = down;
    HWND target = Live(s.focus) ? s.focus : (Live(s.active) ? s.active : nullptr);
    if (!target || !EnabledDeep(target)) return;
    UINT flags = wasDown ? KF_REPEAT : 0;
    if (!down) flags = KF_REPEAT | KF_UP;
    const LPARAM lParam = static_cast<LPARAM>(static_cast<uint32_t>(flags) << 16 | 1u);
    const DWORD happenedAt = e.time ? e.time : timeGetTime();
    PostInput(target, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(e.vk), lParam, happenedAt);
}

void ConvertActivate(bool active)
{
    State& s = S();
    if (!active) {
        // The pointer belongs to another program now: let go of it.
        if (s.capture) ReleaseCapture();
        // Keys held now are let go elsewhere: the next press here is a new one.
        std::fill(std::begin(s.keys), std::end(s.keys), false);
    }
    SetAppActive(active);
}

// What Escape does in a dialog: its cancel command, notification 0.
void CancelDialog(HWND dialog)
{
    Post(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

// The window manager's close (or Alt+F4) goes to the window in front: an open
// dialog takes it as Escape and the program stays; otherwise the main window
// is asked to close.
void ConvertCloseRequest()
{
    State& s = S();
    const std::vector<HWND> dialogs = ModalDialogs();
    if (!dialogs.empty()) {
        CancelDialog(dialogs.back());
        return;
    }
    if (Live(s.mainWindow)) Post(s.mainWindow, WM_CLOSE, 0, 0);
}

// The system ends the program: every open dialog ends as with Escape, then
// the main window closes in its usual order once the handlers that opened the
// dialogs have returned (the modal loops keep the close back until then).
void ConvertTerminate()
{
    State& s = S();
    if (s.endRequested) return;
    s.endRequested = true;
    const std::vector<HWND> dialogs = ModalDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) CancelDialog(*it);
    if (Live(s.mainWindow)) Post(s.mainWindow, WM_CLOSE, 0, 0);
}

}  // namespace

HWND HitTest(POINT screen)
{
    for (HWND t : S().topLevels) {
        if (!(t->style & WS_VISIBLE) || t->minimized) continue;
        RECT r = ScreenRect(t);
        if (PtInRect(&r, screen)) return HitChild(t, screen);
    }
    return nullptr;
}

POINT ClampPointer(POINT p)
{
    const State& s = S();
    RECT bounds{0, 0, kScreenWidth, kScreenHeight};
    if (s.clipping) IntersectRect(&bounds, &bounds, &s.clip);
    if (IsRectEmpty(&bounds)) return p;
    p.x = std::clamp<LONG>(p.x, bounds.left, bounds.right - 1);
    p.y = std::clamp<LONG>(p.y, bounds.top, bounds.bottom - 1);
    return p;
}

// A touch arrives as the mouse input it stands for (platform/touch.h).
void ConvertFinger(const Event& e)
{
    static TouchGestures gestures;
    std::vector<Event> mouse;
    gestures.Feed(e, &mouse);
    for (const Event& m : mouse) ConvertMouse(m);
}

void ConvertEvent(const Event& e)
{
    State& s = S();
    switch (e.kind) {
    case EventKind::MouseMove:
    case EventKind::ButtonDown:
    case EventKind::ButtonUp:
        ConvertMouse(e);
        break;
    case EventKind::KeyDown:
        ConvertKey(e, true);
        break;
    case EventKind::KeyUp:
        ConvertKey(e, false);
        break;
    case EventKind::Activate:
        ConvertActivate(e.active != 0);
        break;
    case EventKind::CloseRequest:
        ConvertCloseRequest();
        break;
    case EventKind::Terminate:
        ConvertTerminate();
        break;
    case EventKind::Raise:
        if (Live(s.mainWindow)) {
            const BackendOps* backend = CurrentBackend();
            if (IsIconic(s.mainWindow)) ShowWindow(s.mainWindow, SW_RESTORE);   // raises it too
            else if (backend && backend->RaiseWindow) backend->RaiseWindow();
            SetForegroundWindow(s.mainWindow);
            // A copy started again finds this one behind a modal dialog too:
            // it comes back usable.
            EnableWindow(s.mainWindow, TRUE);
        }
        break;
    case EventKind::FingerDown:
    case EventKind::FingerMove:
    case EventKind::FingerUp:
        ConvertFinger(e);
        break;
    case EventKind::None:
        break;
    }
}

void ForgetWindowInput(HWND w)
{
    State& s = S();
    if (s.capture == w) s.capture = nullptr;
    if (s.tracking == w) s.tracking = nullptr;
}

void ResetInput()
{
    State& s = S();
    s.cursorPos = POINT{0, 0};
    if (s.clipping) {
        const BackendOps* backend = CurrentBackend();
        if (backend && backend->ClipPointer) backend->ClipPointer(nullptr);
    }
    s.clipping = false;
    s.clip = RECT{0, 0, 0, 0};
    std::fill(std::begin(s.keys), std::end(s.keys), false);
}

}  // namespace plat::core

using namespace plat;
using namespace plat::core;

HWND SetCapture(HWND w)
{
    State& s = S();
    HWND old = Live(s.capture) ? s.capture : nullptr;
    if (!Live(w)) return old;
    s.capture = w;
    if (old && old != w) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(w));
    return old;
}

BOOL ReleaseCapture()
{
    State& s = S();
    HWND old = s.capture;
    s.capture = nullptr;
    if (Live(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    return Live(S().capture) ? S().capture : nullptr;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    State& s = S();
    if (!track || track->cbSize == 0) return FALSE;
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = s.tracking ? TME_LEAVE : 0;
        track->hwndTrack = s.tracking;
        return TRUE;
    }
    if (!(track->dwFlags & TME_LEAVE)) return TRUE;   // hover is not offered
    if (track->dwFlags & TME_CANCEL) {
        if (s.tracking == track->hwndTrack) s.tracking = nullptr;
        return TRUE;
    }
    if (!Live(track->hwndTrack)) return FALSE;
    // Asked while the pointer is already elsewhere: the leave comes at once.
    if (HitTest(s.cursorPos) != track->hwndTrack) {
        if (s.tracking == track->hwndTrack) s.tracking = nullptr;
        Post(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    if (s.tracking && s.tracking != track->hwndTrack) Post(s.tracking, WM_MOUSELEAVE, 0, 0);
    s.tracking = track->hwndTrack;
    return TRUE;
}

BOOL ClientToScreen(HWND w, POINT* p)
{
    if (!p || !Live(w)) return FALSE;
    POINT o = ClientOrigin(w);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND w, POINT* p)
{
    if (!p || !Live(w)) return FALSE;
    POINT o = ClientOrigin(w);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

short GetKeyState(int vk)
{
    if (vk <= 0 || vk > 255) return 0;
    return S().keys[vk] ? static_cast<short>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* p)
{
    if (!p) return FALSE;
    *p = S().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    State& s = S();
    s.cursorPos = ClampPointer(POINT{x, y});
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (backend && backend->WarpPointer) backend->WarpPointer(s.cursorPos.x, s.cursorPos.y);
    return TRUE;
}

BOOL ClipCursor(const RECT* screenRect)
{
    State& s = S();
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (!screenRect) {
        s.clipping = false;
        if (backend && backend->ClipPointer) backend->ClipPointer(nullptr);
        return TRUE;
    }
    RECT screen{0, 0, plat::kScreenWidth, plat::kScreenHeight};
    RECT clip;
    if (!IntersectRect(&clip, screenRect, &screen)) return FALSE;
    s.clipping = true;
    s.clip = clip;
    if (backend && backend->ClipPointer) backend->ClipPointer(&clip);
    POINT inside = ClampPointer(s.cursorPos);
    if (inside.x != s.cursorPos.x || inside.y != s.cursorPos.y) SetCursorPos(inside.x, inside.y);
    return TRUE;
}
