// The window system's own state, shared by its sources (window, message,
// paint, input, cursor). Nobody outside them includes this.
#pragma once

#include "platform/window_internal.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat::core {

struct WindowClass {
    std::string name;
    WNDCLASSEXA wc{};
};

}  // namespace plat::core

struct PlatWindow {
    plat::core::WindowClass* cls = nullptr;
    std::string className;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{0, 0, 0, 0};          // children: parent client coordinates; top-level: screen
    HWND parent = nullptr;          // WS_CHILD windows
    HWND owner = nullptr;           // owned top-level windows
    std::vector<HWND> children;     // front to back
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<uint8_t> extra;
    std::atomic<bool> alive{true};
    bool destroying = false;
    bool minimized = false;
    // The update area: one rectangle in client coordinates covering every
    // invalidation since the last BeginPaint, so several invalidations make one
    // WM_PAINT.
    bool updatePending = false;
    bool erasePending = false;
    RECT update{0, 0, 0, 0};
};

namespace plat::core {

struct State {
    std::vector<std::unique_ptr<WindowClass>> classes;
    // Windows are kept until ResetWindowSystem, dead ones marked, so a stale
    // handle is never a dangling pointer and IsWindow can always answer.
    std::vector<std::unique_ptr<PlatWindow>> windows;
    std::vector<HWND> topLevels;    // front to back
    HWND mainWindow = nullptr;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND tracking = nullptr;        // TME_LEAVE requested for it
    // Whether the program is the active application. Unknown until its first
    // window is activated (that makes it active, as on the desktop) or the
    // backend reports a change; WM_ACTIVATEAPP goes out only on a change.
    enum class Activity { Unknown, Active, Inactive } appActivity = Activity::Unknown;

    // Queue (PostMessageA may come from any thread). The user-interface
    // thread is the one that takes messages.
    std::atomic<std::thread::id> uiThread{};
    std::mutex queueLock;
    std::condition_variable queueSignal;
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    bool endRequested = false;      // Terminate was received
    int modalDepth = 0;             // nested modal loops running
    std::vector<MSG> heldCloses;    // WM_CLOSE kept back while a modal loop runs
    DWORD lastMessageTime = 0;      // of the message last taken off the queue (GetMessageTime)

    // Window timers (SetTimer), of the user-interface thread only: when each
    // falls due next, on the backend's clock.
    struct Timer {
        HWND window = nullptr;
        UINT_PTR id = 0;
        UINT elapse = 0;
        DWORD due = 0;
        TIMERPROC proc = nullptr;
    };
    std::vector<Timer> timers;

    // Input.
    POINT cursorPos{0, 0};
    bool clipping = false;
    RECT clip{0, 0, 0, 0};
    bool keys[256] = {};
    int cursorCount = 0;
    HCURSOR cursor = nullptr;

    // Screen.
    std::vector<RECT> dirty;
    WindowSystemStats stats;
};

State& S();

// Live window check.
bool Live(HWND w);
HWND TopLevelOf(HWND w);
bool IsDescendant(HWND ancestor, HWND w);   // w is ancestor or below it
POINT ClientOrigin(HWND w);                 // screen pixel of client (0, 0)
RECT ScreenRect(HWND w);
bool ShownDeep(HWND w);                     // visible, ancestors visible, not minimised
bool EnabledDeep(HWND w);

// Sends WM_ACTIVATEAPP to every top-level window when the program's
// activity changes; nothing when it stays as it was.
void SetAppActive(bool active);

// Painting helpers (paint.cpp).
std::vector<RECT> VisibleRects(HWND w);     // screen pixels
void InvalidateTree(HWND w, bool erase);    // window and all its descendants, whole areas
void InvalidateScreenArea(const RECT& screen, HWND except);  // every window under the area but except's tree
void EnsureScreen();
HWND NextWindowToPaint();

// Messages (message.cpp).
void Post(HWND w, UINT message, WPARAM wParam, LPARAM lParam, bool front = false);
// The same for input that happened at a known time of the program's clock
// (the message's time is then that, not the moment it was taken).
void PostInput(HWND w, UINT message, WPARAM wParam, LPARAM lParam, DWORD happenedAt);
void DropMessagesFor(HWND w);
void ConvertEvent(const Event& event);

// Timers (window_timer.cpp). A due timer matching the filter as a WM_TIMER
// message; taking it (remove) arms it for its next period from now.
bool FetchTimer(MSG* out, HWND filter, UINT low, UINT high, bool remove);
// Milliseconds until the next timer matching the filter falls due (0 when
// one is due), -1 when none is set.
int MillisecondsToNextTimer(HWND filter = nullptr, UINT low = 0, UINT high = 0);
void ForgetTimersOf(HWND w);

// Input (input.cpp).
HWND HitTest(POINT screen);
POINT ClampPointer(POINT p);
void ForgetWindowInput(HWND w);
void ResetInput();

// Cursor (cursor.cpp).
void ResetCursor();

}  // namespace plat::core
