// Window classes and windows: creation and destruction, geometry, visibility,
// enabling, activation and focus, window longs, the default procedure.
#include "platform/window_core.h"

#include "platform/controls.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace plat::core {

// Never destroyed: the program's global objects release their windows,
// cursors and handles at exit, after every function-local static made later
// than they were would be gone.
State& S()
{
    static State& state = *new State;
    return state;
}

// The acquire load pairs with the release store at the end of DestroyTree, so another thread that
// sees the window dead also sees its teardown. The handle is dereferenced, so it must point at a
// record still in memory; null simply gives false.
bool Live(HWND w)
{
    return w && w->alive.load(std::memory_order_acquire);
}

// Climbs through WS_CHILD links to the first window without that style. Ownership is not followed,
// so an owned dialog is its own top-level window; null gives null.
HWND TopLevelOf(HWND w)
{
    while (w && (w->style & WS_CHILD) && w->parent) w = w->parent;
    return w;
}

// A window counts as its own descendant here, unlike in IsChild. Callers rely on that to catch
// focus or capture held by the window itself as well as by something inside it.
bool IsDescendant(HWND ancestor, HWND w)
{
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

// Adds up the offsets along the parent chain, since a child's rect is kept in its parent's client
// coordinates. A child at (10, 20) in a top-level window at (100, 50) gives (110, 70). Null gives
// (0, 0).
POINT ClientOrigin(HWND w)
{
    POINT p{0, 0};
    for (; w; w = w->parent) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

RECT ScreenRect(HWND w)
{
    if (!w) return RECT{0, 0, kScreenWidth, kScreenHeight};
    POINT o = ClientOrigin(w);
    return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

// Stricter than IsWindowVisible: a minimized window, or one inside a minimized window, keeps
// WS_VISIBLE but has nothing on the screen. Callers use this to decide whether an area needs
// repainting.
bool ShownDeep(HWND w)
{
    if (!Live(w)) return false;
    for (; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE) || w->minimized) return false;
    }
    return true;
}

// A disabled ancestor disables everything below it, although the descendants' own styles stay as
// they were. IsWindowEnabled looks at the window's own flag alone.
bool EnabledDeep(HWND w)
{
    for (; w; w = w->parent)
        if (w->style & WS_DISABLED) return false;
    return true;
}

namespace {

// Names match regardless of case, so "Button" finds "button". The returned pointer survives growth
// of the list because the list holds unique_ptrs, not the classes themselves.
WindowClass* FindClass(const char* name)
{
    if (!name) return nullptr;
    for (auto& c : S().classes)
        if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
    return nullptr;
}

void EraseFrom(std::vector<HWND>& list, HWND w)
{
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Owned windows stay above their owner: bring w to the front, then everything
// it owns (recursively) in front of it, keeping their order.
void BringToFront(HWND w)
{
    auto& tops = S().topLevels;
    std::vector<HWND> group{w};
    // The group grows while it is being walked, so it is indexed rather than iterated: each window
    // added gets its own turn as an owner, which brings in owned windows of owned windows.
    for (size_t i = 0; i < group.size(); ++i)
        for (HWND t : tops)
            if (t->owner == group[i] && std::find(group.begin(), group.end(), t) == group.end()) group.push_back(t);
    std::vector<HWND> ordered;   // group members in their current front-to-back order, w last
    for (HWND t : tops)
        if (t != w && std::find(group.begin(), group.end(), t) != group.end()) ordered.push_back(t);
    // Index 0 is the front, so w goes behind everything it owns. With the order A, B, C, D and C
    // owning A, raising C gives A, C, B, D.
    ordered.push_back(w);
    for (HWND t : ordered) EraseFrom(tops, t);
    tops.insert(tops.begin(), ordered.begin(), ordered.end());
}

// Width goes in the low word and height in the high one: 1024 by 768 is sent as 0x03000400.
// Creation and MoveWindow clamp both to 32767, so they stay positive when read as signed 16-bit
// words.
void SendSize(HWND w, WPARAM kind)
{
    SendMessageA(w, WM_SIZE, kind, MAKELPARAM(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top));
}

// A position may be negative. A left of -5 travels as the word 0xFFFB, and GET_X_LPARAM turns it
// back into -5 through its cast to short.
void SendMove(HWND w)
{
    SendMessageA(w, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
}

// The list runs front to back, so the first match is the front-most candidate. Disabled windows
// are passed over, as are those already being destroyed.
HWND FirstShownTopLevel(HWND except)
{
    for (HWND t : S().topLevels)
        if (t != except && !t->destroying && ShownDeep(t) && EnabledDeep(t)) return t;
    return nullptr;
}

// When the active window goes away (destroyed or hidden), its owner or the
// front-most other window becomes active.
void ActivateAnotherThan(HWND w)
{
    State& s = S();
    if (s.active != w) return;
    HWND owner = w->owner;
    HWND next = (Live(owner) && !owner->destroying && ShownDeep(owner)) ? owner : FirstShownTopLevel(w);
    // Cleared before SetActiveWindow, which therefore sees no previous window: the one going away
    // gets no WM_ACTIVATE with WA_INACTIVE, and its successor gets a null other window. If there
    // is no successor, no window stays active.
    s.active = nullptr;
    if (next) SetActiveWindow(next);
}

void MoveFocusOutOf(HWND w)
{
    State& s = S();
    if (!s.focus || !IsDescendant(w, s.focus)) return;
    // The focus falls back to the active window unless that one is going away too, in which case
    // nothing has the focus. When ActivateAnotherThan ran first and found a successor, the focus
    // has normally moved already and this function returns early.
    HWND target = (Live(s.active) && !s.active->destroying && !IsDescendant(w, s.active)) ? s.active : nullptr;
    SetFocus(target);
}

bool DestroyTree(HWND w)
{
    State& s = S();
    // The destroying flag stops re-entry: a WM_DESTROY handler that calls DestroyWindow on the
    // same window gets FALSE instead of starting the teardown again.
    if (!Live(w) || w->destroying) return false;
    w->destroying = true;

    // The area is invalidated while the window still counts as shown; once WS_VISIBLE is cleared,
    // ShownDeep would say there is nothing to uncover.
    if (ShownDeep(w)) InvalidateScreenArea(ScreenRect(w), w);
    w->style &= ~WS_VISIBLE;

    if (!(w->style & WS_CHILD)) {
        // Owned windows are collected first because destroying one removes it from topLevels. They
        // are gone before this window gets WM_DESTROY, whereas its children are still alive at
        // that point.
        std::vector<HWND> owned;
        for (HWND t : s.topLevels)
            if (t->owner == w) owned.push_back(t);
        for (HWND t : owned) DestroyTree(t);
    }

    SendMessageA(w, WM_DESTROY, 0, 0);
    // A copy, since each child removes itself from its parent's list as it is destroyed.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) DestroyTree(c);

    ForgetWindowInput(w);
    ForgetTimersOf(w);
    if (!(w->style & WS_CHILD)) ActivateAnotherThan(w);
    MoveFocusOutOf(w);
    // The messages sent while focus and activation moved away run program code, which may have
    // handed either back to this window. Both are cleared outright so that the state keeps no
    // reference to it.
    if (s.focus == w) s.focus = nullptr;
    if (s.active == w) s.active = nullptr;

    if (w->parent) EraseFrom(w->parent->children, w);
    EraseFrom(s.topLevels, w);
    if (s.mainWindow == w) s.mainWindow = nullptr;
    DropMessagesFor(w);
    // Sent while the window is still alive, because SendMessageA ignores dead windows. The store
    // that follows marks the record dead without freeing it, so old handles can still be tested
    // with Live.
    SendMessageA(w, WM_NCDESTROY, 0, 0);
    w->alive.store(false, std::memory_order_release);
    return true;
}

// A window of the program became active. The first time, the program
// becomes the active application, as a desktop makes a newly started
// program's first window the foreground. Later activations within the
// program leave the activity alone: only the backend reports another
// application taking or giving back the foreground.
void NoteWindowActivated()
{
    if (S().appActivity == State::Activity::Unknown) SetAppActive(true);
}

LRESULT DefaultSetCursor(HWND w, WPARAM wParam, LPARAM lParam)
{
    // The parent is asked first and can take over by answering non-zero. A parent using the
    // default procedure passes the question further up, declines because it is not the window in
    // wParam, and so leaves the choice to the child.
    if ((w->style & WS_CHILD) && Live(w->parent)) {
        if (SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    }
    // Only the window the pointer is over sets its own class cursor; an
    // ancestor asked on a child's behalf leaves it to the child.
    HWND over = reinterpret_cast<HWND>(wParam);
    if (over == w && static_cast<short>(LOWORD(lParam)) == HTCLIENT && w->cls && w->cls->wc.hCursor) {
        SetCursor(w->cls->wc.hCursor);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void SetAppActive(bool active)
{
    State& s = S();
    const State::Activity wanted = active ? State::Activity::Active : State::Activity::Inactive;
    if (s.appActivity == wanted) return;
    s.appActivity = wanted;
    // Works on a copy because a WM_ACTIVATEAPP handler may create or destroy windows and change
    // the list. The Live test then skips those that died on the way.
    for (HWND t : std::vector<HWND>(s.topLevels))
        if (Live(t)) SendMessageA(t, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

}  // namespace plat::core

using namespace plat;
using namespace plat::core;

// ---------------------------------------------------------------- classes

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return 0;
    if (wc->cbSize != sizeof(WNDCLASSEXA) && wc->cbSize != 48) return 0;
    if (wc->cbWndExtra < 0 || wc->cbWndExtra > 4096 || wc->cbClsExtra < 0) return 0;
    if (FindClass(wc->lpszClassName)) return 0;
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    // The stored record must point at the class's own copy of the name, as the caller's string may
    // be gone after registration. The class sits on the heap, so this pointer holds when the list
    // grows.
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = nullptr;
    S().classes.push_back(std::move(c));
    return static_cast<ATOM>(0xC000 + S().classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    WindowClass* c = FindClass(className);
    if (!c) return FALSE;
    // A class stays registered while a living window uses it. Dead records may still point to it,
    // so the loop after the removal sets those pointers to null rather than leaving them dangling.
    for (auto& w : S().windows)
        if (Live(w.get()) && w->cls == c) return FALSE;
    auto& list = S().classes;
    list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
    for (auto& w : S().windows)
        if (w->cls == c) w->cls = nullptr;
    return TRUE;
}

// ---------------------------------------------------------------- creation

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, LPVOID param)
{
    State& s = S();
    EnsureScreen();
    s.uiThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    WindowClass* cls = FindClass(className);
    if (!cls) {
        // The built-in controls ("button") register on first use, and again
        // after a reset has forgotten every class.
        plat::RegisterControlClasses();
        cls = FindClass(className);
    }
    if (!cls) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    if (child && !Live(parent)) return nullptr;
    if (parent && !Live(parent)) return nullptr;

    // The default marker in x decides for both coordinates; the y passed with it is ignored. Width
    // does the same for height below, giving a top-level window the whole screen and a child no
    // size.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : kScreenWidth;
        height = child ? 0 : kScreenHeight;
    }
    width = std::clamp(width, 0, 32767);
    height = std::clamp(height, 0, 32767);

    auto owned = std::make_unique<PlatWindow>();
    HWND w = owned.get();
    // The list owns the record from here on; the handle is a plain pointer into it, which is why a
    // destroyed window's handle does not dangle.
    s.windows.push_back(std::move(owned));
    w->cls = cls;
    w->className = cls->name;
    w->style = style & ~WS_VISIBLE;   // shown after WM_CREATE
    w->exStyle = exStyle;
    w->rect = RECT{x, y, x + width, y + height};
    w->proc = cls->wc.lpfnWndProc;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
    // New windows go in at the front of their list. For a child the menu argument carries the
    // control id, and for a top-level window the parent is raised to its own top-level window
    // before it becomes the owner.
    if (child) {
        w->parent = parent;
        w->id = reinterpret_cast<LONG_PTR>(menu);
        parent->children.insert(parent->children.begin(), w);
    } else {
        w->owner = parent ? TopLevelOf(parent) : nullptr;
        s.topLevels.insert(s.topLevels.begin(), w);
        if (!s.mainWindow) s.mainWindow = w;
    }

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // The handler may refuse with -1 or destroy the window itself. In the second case DestroyTree
    // finds it dead and does nothing, so both ways end in null.
    if (SendMessageA(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !Live(w)) {
        DestroyTree(w);
        return nullptr;
    }
    SendSize(w, SIZE_RESTORED);
    // Any of these messages may lead the program to destroy the window, so it is tested again
    // before each further step. The caller's style argument is used below because WS_VISIBLE was
    // held back from the window's own.
    if (Live(w)) SendMove(w);
    if (Live(w) && (style & WS_VISIBLE)) ShowWindow(w, SW_SHOW);
    return Live(w) ? w : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    return DestroyTree(window) ? TRUE : FALSE;
}

// ---------------------------------------------------------------- geometry

BOOL MoveWindow(HWND w, int x, int y, int width, int height, BOOL repaint)
{
    if (!Live(w)) return FALSE;
    width = std::clamp(width, 0, 32767);
    height = std::clamp(height, 0, 32767);
    RECT newRect{x, y, x + width, y + height};
    // An unchanged rectangle succeeds without messages or repainting. Otherwise size and position
    // are reported separately: shifting a window by 10 pixels sends WM_MOVE alone.
    if (EqualRect(&newRect, &w->rect)) return TRUE;
    const bool resized = (newRect.right - newRect.left) != (w->rect.right - w->rect.left) ||
                         (newRect.bottom - newRect.top) != (w->rect.bottom - w->rect.top);
    const bool moved = newRect.left != w->rect.left || newRect.top != w->rect.top;
    const bool shown = ShownDeep(w);
    // The uncovered area is always repainted, whatever the flag: leaving the
    // old picture of the window there would show a ghost.
    if (shown) InvalidateScreenArea(ScreenRect(w), w);
    w->rect = newRect;
    if (shown && repaint) InvalidateTree(w, true);
    if (resized) SendSize(w, SIZE_RESTORED);
    if (moved && Live(w)) SendMove(w);
    return TRUE;
}

BOOL GetWindowRect(HWND w, RECT* rect)
{
    if (!rect || !Live(w)) return FALSE;
    *rect = ScreenRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND w, RECT* rect)
{
    if (!rect || !Live(w)) return FALSE;
    RECT r = ScreenRect(w);
    *rect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    return TRUE;
}

// ---------------------------------------------------------------- visibility

BOOL ShowWindow(HWND w, int command)
{
    if (!Live(w)) return FALSE;
    State& s = S();
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool topLevel = !(w->style & WS_CHILD);
    const bool isMain = w == s.mainWindow;
    const BackendOps* backend = CurrentBackend();

    if (command == SW_HIDE) {
        // The result is the earlier visibility, not success, so hiding a hidden window returns
        // FALSE and sends nothing.
        if (!wasVisible) return FALSE;
        if (ShownDeep(w)) InvalidateScreenArea(ScreenRect(w), w);
        // The style goes first, so the window no longer counts as shown when its handler runs and
        // when another window is chosen to be active.
        w->style &= ~WS_VISIBLE;
        SendMessageA(w, WM_SHOWWINDOW, FALSE, 0);
        if (topLevel) ActivateAnotherThan(w);
        MoveFocusOutOf(w);
        return TRUE;
    }

    const bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    if (minimize) {
        // Children cannot be minimized; the request leaves them as they are.
        if (!topLevel) return wasVisible;
        if (ShownDeep(w)) InvalidateScreenArea(ScreenRect(w), w);
        // A minimized window stays visible by style, and IsWindowVisible says so, while ShownDeep
        // treats it as off the screen.
        w->style |= WS_VISIBLE;
        w->minimized = true;
        if (isMain && backend && backend->Minimize) backend->Minimize();
        return wasVisible;
    }

    // Taken before the style and minimized flag change, so that the tree is repainted only on a
    // real change from not shown to shown.
    const bool wasShown = ShownDeep(w);
    if (w->minimized || (isMain && command == SW_RESTORE && IsIconic(w))) {
        w->minimized = false;
        if (isMain && backend && backend->RaiseWindow) backend->RaiseWindow();
    }
    w->style |= WS_VISIBLE;
    if (!wasVisible) SendMessageA(w, WM_SHOWWINDOW, TRUE, 0);
    if (!wasShown && ShownDeep(w)) InvalidateTree(w, true);
    // The two no-activate commands leave the stacking order alone as well as the activation.
    const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
    if (topLevel && activate && Live(w)) {
        BringToFront(w);
        SetActiveWindow(w);
    }
    return wasVisible;
}

BOOL IsIconic(HWND w)
{
    if (!Live(w)) return FALSE;
    if (w->minimized) return TRUE;
    const BackendOps* backend = CurrentBackend();
    // The main window can also be minimized from outside, through the backend, without its own
    // flag being set.
    if (w == S().mainWindow && backend && backend->IsMinimized && backend->IsMinimized()) return TRUE;
    return FALSE;
}

BOOL IsWindow(HWND w)
{
    return Live(w) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND w)
{
    if (!Live(w)) return FALSE;
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL EnableWindow(HWND w, BOOL enable)
{
    if (!Live(w)) return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        State& s = S();
        // A disabled window must not keep receiving input, so capture or focus held by it or
        // anything inside it is dropped before WM_ENABLE is sent.
        if (s.capture && IsDescendant(w, s.capture)) ReleaseCapture();
        if (s.focus && IsDescendant(w, s.focus)) SetFocus(nullptr);
    }
    // Equality means a change here, since one side says "was disabled" and the other "enable now".
    // TRUE and TRUE is a disabled window being enabled; TRUE and FALSE is one disabled twice,
    // which sends nothing.
    if (wasDisabled == (enable ? TRUE : FALSE)) SendMessageA(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND w)
{
    return (Live(w) && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

// ---------------------------------------------------------------- activation and focus

BOOL SetForegroundWindow(HWND w)
{
    if (!Live(w)) return FALSE;
    HWND top = TopLevelOf(w);
    BringToFront(top);
    if (ShownDeep(top)) InvalidateTree(top, false);
    SetActiveWindow(top);
    return TRUE;
}

HWND SetActiveWindow(HWND w)
{
    State& s = S();
    HWND old = s.active;
    if (!Live(w)) return old;
    HWND top = TopLevelOf(w);
    if (s.active != top) {
        s.active = top;
        // Runs before the WM_ACTIVATE pair, so on the first activation the program hears
        // WM_ACTIVATEAPP first. The new active window is already recorded, and handlers that ask
        // for it get the new one.
        NoteWindowActivated();
        if (Live(old)) SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
        SendMessageA(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    }
    // Focus already inside the window is kept, so activating a dialog does not take it from one of
    // its controls. SetFocus finds the window active already and does not activate it a second
    // time.
    if (Live(top) && (!s.focus || TopLevelOf(s.focus) != top)) SetFocus(top);
    return old;
}

HWND GetActiveWindow()
{
    return Live(S().active) ? S().active : nullptr;
}

HWND GetFocus()
{
    return Live(S().focus) ? S().focus : nullptr;
}

HWND SetFocus(HWND w)
{
    State& s = S();
    HWND old = Live(s.focus) ? s.focus : nullptr;
    if (w && !Live(w)) return nullptr;
    if (old == w) return old;
    if (w) {
        HWND top = TopLevelOf(w);
        // Focus brings activation with it: the top-level window around w becomes active before the
        // focus moves. The stacking order is not changed here.
        if (s.active != top) {
            HWND previous = s.active;
            s.active = top;
            NoteWindowActivated();
            if (Live(previous)) SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
            SendMessageA(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
        }
    }
    // Recorded before the messages, so GetFocus in a WM_KILLFOCUS handler returns the new window.
    // That handler may destroy w or move the focus elsewhere, and then the WM_SETFOCUS below is
    // left out.
    s.focus = w;
    if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w), 0);
    if (w && Live(w) && s.focus == w) SendMessageA(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

// ---------------------------------------------------------------- relations

HWND GetParent(HWND w)
{
    if (!Live(w)) return nullptr;
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetDlgItem(HWND parent, int id)
{
    if (!Live(parent)) return nullptr;
    for (HWND c : parent->children)
        if (c->id == id) return c;
    return nullptr;
}

BOOL IsChild(HWND parent, HWND w)
{
    if (!Live(parent) || !Live(w) || parent == w) return FALSE;
    for (HWND p = w; p && (p->style & WS_CHILD); p = p->parent)
        if (p->parent == parent) return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------- longs and text

LONG_PTR GetWindowLongA(HWND w, int index)
{
    if (!Live(w)) return 0;
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(w));
    case GWL_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: break;
    }
    // The whole value must fit in the extra bytes. With 16 of them, offset 8 works and offset 12
    // gives 0, as 12 + 8 exceeds 16. The copy uses memcpy because an offset need not be aligned.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
    LONG_PTR value;
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongA(HWND w, int index, LONG_PTR value)
{
    if (!Live(w)) return 0;
    LONG_PTR old = GetWindowLongA(w, index);
    switch (index) {
    case GWL_WNDPROC:
        if (!value) return 0;   // a window always has a procedure
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWL_ID: w->id = value; return old;
    case GWL_STYLE: w->style = static_cast<DWORD>(value); return old;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); return old;
    case GWL_USERDATA: w->userData = value; return old;
    // The parent or owner can be read through this index but not changed.
    case GWL_HWNDPARENT: return 0;
    default: break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

// ---------------------------------------------------------------- procedures

LRESULT CallWindowProcA(WNDPROC proc, HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(w, message, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A direct call on the caller's thread, without the queue. Messages to dead windows give 0,
    // which lets the code above send without checking first where that answer does no harm.
    if (!Live(w) || !w->proc) return 0;
    return w->proc(w, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Live(w)) return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls ? w->cls->wc.hbrBackground : nullptr;
        // Zero reports that the background was not erased, which the painter finds in fErase.
        if (!brush || !wParam) return 0;
        RECT client;
        GetClientRect(w, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_SETCURSOR:
        return DefaultSetCursor(w, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty paint is what validates the window; without it the area would stay invalid and
        // WM_PAINT would keep coming.
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_NCCREATE:
        return TRUE;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- finding

namespace plat {

HWND MainWindow()
{
    return Live(core::S().mainWindow) ? core::S().mainWindow : nullptr;
}

std::vector<HWND> TopLevelWindows()
{
    return core::S().topLevels;
}

std::vector<HWND> ChildWindows(HWND parent)
{
    return core::Live(parent) ? parent->children : std::vector<HWND>{};
}

namespace {
// Searches depth first: a child's whole subtree is tried before its next sibling. Top-level
// windows are starting points and are not matched themselves.
HWND FindById(HWND w, int id)
{
    for (HWND c : w->children) {
        if (c->id == id && IsWindowVisible(c)) return c;
        if (HWND found = FindById(c, id)) return found;
    }
    return nullptr;
}
}  // namespace

HWND FindWindowById(int id)
{
    for (HWND t : core::S().topLevels)
        if (HWND found = FindById(t, id)) return found;
    return nullptr;
}

std::string WindowClassName(HWND w)
{
    return core::Live(w) ? w->className : std::string();
}

WindowSystemStats GetWindowSystemStats()
{
    return core::S().stats;
}

void ResetWindowSystem()
{
    core::State& s = core::S();
    // Windows are destroyed in the normal way, with their messages. The list is copied because it
    // shrinks meanwhile; an owned window that went with its owner is met again as a dead record
    // and skipped.
    for (HWND t : std::vector<HWND>(s.topLevels)) DestroyWindow(t);
    s.topLevels.clear();
    // Objects that outlive the reset (a global panel let go at exit) may still
    // ask after their windows: the records stay, dead, rather than being
    // freed; so do the classes, with the shared icons and cursors they hold.
    static auto& retired = *new std::vector<std::unique_ptr<PlatWindow>>;
    static auto& retiredClasses = *new std::vector<std::unique_ptr<WindowClass>>;
    for (auto& w : s.windows) {
        w->alive.store(false, std::memory_order_release);
        retired.push_back(std::move(w));
    }
    for (auto& c : s.classes) retiredClasses.push_back(std::move(c));
    s.windows.clear();
    s.classes.clear();
    s.mainWindow = s.focus = s.active = s.capture = s.tracking = nullptr;
    // Back to the state before any activation, so the next window to become active announces the
    // program as active again.
    s.appActivity = core::State::Activity::Unknown;
    {
        // PostMessageA may be called from any thread, so the queue and quit state are reset under
        // their lock.
        std::lock_guard<std::mutex> lock(s.queueLock);
        s.queue.clear();
        s.quitPosted = false;
        s.quitCode = 0;
    }
    s.endRequested = false;
    s.heldCloses.clear();
    s.timers.clear();
    core::ResetInput();
    core::ResetCursor();
    // The screen surface must exist before its bits are cleared; the fill covers stride times
    // height bytes, counted in size_t.
    core::EnsureScreen();
    Surface& screen = ScreenSurface();
    std::memset(screen.bits, 0, static_cast<size_t>(screen.stride) * screen.height);
    s.dirty.clear();
    s.stats = WindowSystemStats{};
}

}  // namespace plat
