// The window system: classes and windows, the message queue, painting into the
// screen image, mouse and keyboard input, capture, focus and cursors.
//
// There is one user-interface thread. Every call here belongs to it, except
// PostMessageA, which any thread may call (it wakes a waiting loop).
//
// Windows have no frame: a window's client area is its whole rectangle.
// Child windows (WS_CHILD) are placed in their parent's client coordinates;
// top-level windows in screen coordinates on the 1024 by 768 screen. A
// top-level window created with a parent is owned by that parent's top-level
// window: it stays above its owner, goes with it, and GetParent returns it.
//
// Message values are our own, except WM_USER (1024), the base of the program's
// private messages. Values from 0x0200 to 0x03FF are left for the built-in
// controls and dialogs (platform/controls.h, platform/dialogs.h).
#pragma once

#include "platform/types.h"

#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef WINAPI
#define WINAPI
#endif
#ifndef APIENTRY
#define APIENTRY
#endif

namespace plat {
// The one screen every window is on: the program's fixed full-screen size.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
}  // namespace plat

typedef WORD ATOM;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// ---------------------------------------------------------------- messages

#define WM_NULL             0x0000
#define WM_CREATE           0x0001  // lParam: CREATESTRUCTA*; -1 fails the creation
#define WM_DESTROY          0x0002
#define WM_MOVE             0x0003  // lParam: x, y of the client origin (parent coordinates)
#define WM_SIZE             0x0004  // wParam: SIZE_*; lParam: width, height
#define WM_SETFOCUS         0x0005  // wParam: window that lost the focus
#define WM_KILLFOCUS        0x0006  // wParam: window that gets the focus
#define WM_ENABLE           0x0007  // wParam: enabled
#define WM_SHOWWINDOW       0x0008  // wParam: shown
#define WM_CLOSE            0x0009
#define WM_QUIT             0x000A  // wParam: exit code
#define WM_PAINT            0x000B
#define WM_ERASEBKGND       0x000C  // wParam: HDC; result non-zero when erased
#define WM_ACTIVATEAPP      0x000D  // wParam: 1 the program became active, 0 another did; sent on each change, the first when its first window is activated
#define WM_ACTIVATE         0x000E  // wParam: WA_*; lParam: the other window
#define WM_SETCURSOR        0x000F  // wParam: window under the pointer; lParam: hit code, mouse message
#define WM_NCDESTROY        0x0010
#define WM_CAPTURECHANGED   0x0011  // lParam: window gaining the capture
#define WM_TIMER            0x0012
#define WM_NCCREATE         0x0013

#define WM_DRAWITEM         0x0040  // wParam: control id; lParam: DRAWITEMSTRUCT*
#define WM_COMMAND          0x0041  // wParam: id | code << 16; lParam: control window
#define WM_INITDIALOG       0x0042  // wParam: focus control; lParam: init parameter
#define WM_CTLCOLORDLG      0x0043  // wParam: HDC; lParam: dialog; result HBRUSH
#define WM_CTLCOLORSTATIC   0x0044  // wParam: HDC; lParam: control; result HBRUSH
#define WM_CTLCOLORBTN      0x0045

#define WM_KEYFIRST         0x0080
#define WM_KEYDOWN          0x0080  // wParam: VK_*; lParam: repeat count 1, KF_REPEAT in the high word
#define WM_KEYUP            0x0081  // wParam: VK_*; lParam: repeat count 1, KF_REPEAT and KF_UP in the high word
// Key message flags, in the high word of lParam: KF_REPEAT, the key was down
// before this message (a key-down repeated while the key is held); KF_UP, a
// release.
#define KF_REPEAT           0x4000
#define KF_UP               0x8000
#define WM_CHAR             0x0082  // wParam: character code
#define WM_SYSKEYDOWN       0x0083
#define WM_SYSKEYUP         0x0084
#define WM_KEYLAST          0x0084

#define WM_MOUSEFIRST       0x00C0
#define WM_MOUSEMOVE        0x00C0  // wParam: MK_*; lParam: client x, y as signed 16-bit words
#define WM_LBUTTONDOWN      0x00C1
#define WM_LBUTTONUP        0x00C2
#define WM_LBUTTONDBLCLK    0x00C3
#define WM_RBUTTONDOWN      0x00C4
#define WM_RBUTTONUP        0x00C5
#define WM_MOUSELAST        0x00C6
#define WM_MOUSELEAVE       0x00C7  // posted once per TrackMouseEvent(TME_LEAVE)

// Push buttons (the built-in "button" class).
#define BM_GETSTATE         0x0102
#define BM_SETSTATE         0x0103  // wParam: non-zero pushed; an owner-drawn button asks its owner to draw it again
#define BM_CLICK            0x0104
#define BST_PUSHED          0x0004
#define BST_FOCUS           0x0008

#define WM_USER             0x0400

// WM_SIZE wParam
#define SIZE_RESTORED       0

// WM_ACTIVATE wParam
#define WA_INACTIVE         0
#define WA_ACTIVE           1

// WM_SETCURSOR hit codes (low word of lParam)
#define HTCLIENT            1

// Mouse key state in wParam of mouse messages
#define MK_LBUTTON          0x0001
#define MK_RBUTTON          0x0002
#define MK_SHIFT            0x0004
#define MK_CONTROL          0x0008

// PeekMessageA
#define PM_NOREMOVE         0x0000
#define PM_REMOVE           0x0001

// ---------------------------------------------------------------- styles

// Window styles live in the high 16 bits; the low 16 bits are the class's own
// (BS_* for buttons, DS_* for dialogs).
#define WS_OVERLAPPED       0x00000000u
#define WS_POPUP            0x80000000u
#define WS_CHILD            0x40000000u
#define WS_VISIBLE          0x10000000u
#define WS_DISABLED         0x08000000u
#define WS_BORDER           0x00800000u
#define WS_DLGFRAME         0x00400000u
#define WS_CAPTION          (WS_BORDER | WS_DLGFRAME)
#define WS_SYSMENU          0x00080000u

// Class styles. CS_HREDRAW | CS_VREDRAW is 3.
#define CS_VREDRAW          0x0001
#define CS_HREDRAW          0x0002
#define CS_GLOBALCLASS      0x4000

#define CW_USEDEFAULT       (static_cast<int>(0x80000000u))

// ShowWindow commands
#define SW_HIDE             0
#define SW_SHOWNORMAL       1
#define SW_SHOWMINIMIZED    2
#define SW_SHOWNOACTIVATE   4
#define SW_SHOW             5
#define SW_MINIMIZE         6
#define SW_SHOWMINNOACTIVE  7
#define SW_SHOWNA           8
#define SW_RESTORE          9

// GetWindowLongA / SetWindowLongA. Non-negative indexes address the window's
// extra bytes (cbWndExtra), one LONG_PTR at the given byte offset.
#define GWL_WNDPROC         (-4)
#define GWL_HINSTANCE       (-6)
#define GWL_HWNDPARENT      (-8)
#define GWL_ID              (-12)
#define GWL_STYLE           (-16)
#define GWL_EXSTYLE         (-20)
#define GWL_USERDATA        (-21)
#define GWLP_WNDPROC        GWL_WNDPROC

// TrackMouseEvent
#define TME_LEAVE           0x00000002u
#define TME_QUERY           0x40000000u
#define TME_CANCEL          0x80000000u

// ---------------------------------------------------------------- virtual keys

#define VK_LBUTTON          0x01
#define VK_RBUTTON          0x02
#define VK_BACK             0x08
#define VK_TAB              0x09
#define VK_RETURN           13
#define VK_SHIFT            0x10
#define VK_CONTROL          0x11
#define VK_MENU             0x12
#define VK_ESCAPE           27
#define VK_SPACE            32
#define VK_PRIOR            33   // Page Up
#define VK_NEXT             34   // Page Down
#define VK_END              35
#define VK_HOME             36
#define VK_LEFT             37
#define VK_UP               38
#define VK_RIGHT            39
#define VK_DOWN             40
#define VK_DELETE           46
#define VK_APPS             0x5D   // the context-menu key
// Digits are '0'..'9' (48..57), letters their capitals 'A'..'Z' (65..90).
#define VK_F1               112
#define VK_F4               115
#define VK_F12              123

// ---------------------------------------------------------------- structures

struct WNDCLASSEXA {
    UINT cbSize;            // sizeof(WNDCLASSEXA), or 48, the size the class record has always carried
    UINT style;             // CS_*
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;        // set on WM_SETCURSOR by DefWindowProcA
    HBRUSH hbrBackground;   // fills on WM_ERASEBKGND by DefWindowProcA
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;   // copied at registration; case-insensitive
    HICON hIconSm;
};
typedef WNDCLASSEXA* LPWNDCLASSEXA;

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCTA* LPCREATESTRUCTA;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;             // the program's clock (timeGetTime) when queued
    POINT pt;               // pointer position in screen pixels when queued
};
typedef MSG* LPMSG;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;            // TRUE when the background still needs erasing (WM_ERASEBKGND returned 0)
    RECT rcPaint;           // client coordinates of the area to paint
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;          // TME_LEAVE (TME_CANCEL to stop)
    HWND hwndTrack;
    DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;

// A control id passes as the menu argument of CreateWindowExA for WS_CHILD windows.
#define PLAT_ID_AS_MENU(id) (reinterpret_cast<HMENU>(static_cast<intptr_t>(id)))

// ---------------------------------------------------------------- classes and windows

ATOM RegisterClassExA(const WNDCLASSEXA* wc);          // 0 when the name is taken or the record is bad
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

// Sends WM_CREATE before it returns; -1 from it destroys the window (WM_DESTROY)
// and returns null. Then WM_SIZE and WM_MOVE; WS_VISIBLE then shows the window
// (a top-level one is activated and takes the focus). For WS_CHILD the menu is
// the control id.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, LPVOID param);
// WM_DESTROY to the window, then its children and owned windows go too.
BOOL DestroyWindow(HWND window);

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, RECT* rect);           // screen coordinates
BOOL GetClientRect(HWND window, RECT* rect);           // {0, 0, width, height}
BOOL ShowWindow(HWND window, int command);             // previous visibility
BOOL IsIconic(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);                     // the window and all its ancestors
BOOL EnableWindow(HWND window, BOOL enable);           // TRUE when it was disabled before
BOOL IsWindowEnabled(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
HWND GetParent(HWND window);                           // parent of a child, owner of an owned window
HWND GetDlgItem(HWND parent, int id);
BOOL IsChild(HWND parent, HWND window);

// 64-bit host: the long values are LONG_PTR so that procedures and handles fit.
LONG_PTR GetWindowLongA(HWND window, int index);
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value);   // previous value
#define SetWindowLongPtrA SetWindowLongA

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CLOSE destroys the window; WM_ERASEBKGND fills the client area with the
// class brush; WM_SETCURSOR asks the parent first (a non-zero answer ends it)
// and otherwise sets the class cursor over the client area; WM_PAINT validates.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetFocus();
HWND SetFocus(HWND window);                            // previous focus; WM_KILLFOCUS, WM_SETFOCUS

// ---------------------------------------------------------------- messages

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);   // any thread
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Order of retrieval: posted messages, then WM_QUIT, then input from the
// backend, then WM_PAINT (one per window, parents first), then WM_TIMER.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);      // 0 for WM_QUIT
BOOL WaitMessage();
// The time (timeGetTime's clock) of the message last taken by GetMessageA or
// PeekMessageA with PM_REMOVE: for input, when it happened.
LONG GetMessageTime();
BOOL TranslateMessage(const MSG* msg);                 // posts WM_CHAR for keys with a character
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exitCode);

// Window timers. Every elapse milliseconds of the backend's clock the window
// gets WM_TIMER (wParam: the id; lParam: the procedure), or the procedure is
// called instead when one is given. The message is made when the queue has
// nothing else (after posted messages, input and paint), one per timer however
// late it is, and WaitMessage and GetMessageA return when a timer falls due.
// Setting an id that is set already starts its period anew.
typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);   // 0 when the window is not one
BOOL KillTimer(HWND window, UINT_PTR id);

// ---------------------------------------------------------------- painting

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);   // null rect: whole client area
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL UpdateWindow(HWND window);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);                                // null: the whole screen
int ReleaseDC(HWND window, HDC dc);

// ---------------------------------------------------------------- keyboard

// The key's state as the input so far left it: 0x8000 while it is down
// (Ctrl, Shift and Alt as VK_CONTROL, VK_SHIFT and VK_MENU), else 0.
short GetKeyState(int vk);

// ---------------------------------------------------------------- mouse and cursor

HWND SetCapture(HWND window);                          // previous capture
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);                       // the backend reports the move as a mouse move
BOOL ClipCursor(const RECT* screenRect);               // null: free
int ShowCursor(BOOL show);                             // the new display count; shown while >= 0
HCURSOR SetCursor(HCURSOR cursor);                     // previous cursor; null hides the image

