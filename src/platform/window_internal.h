// What the rest of the platform layer (controls, dialogs, resources, the
// headless runner) needs from the window system beyond the public calls.
#pragma once

#include "platform/backend.h"
#include "platform/user.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A cursor (or icon) object: its image, kept so that the backend object can
// be made when the cursor is first set, and the name it was loaded under,
// which traces show.
struct PlatCursor {
    std::string name;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> argb;   // 0xAARRGGBB, top row first
    void* backendCursor = nullptr;
    const plat::BackendOps* backend = nullptr;   // the backend that made backendCursor
};

namespace plat {

// The screen image every window draws into (24-bit, the layout of a DIB).
Surface& ScreenSurface();

// Shows the screen areas written since the last present through the current
// backend. The message calls do it whenever the queue runs empty and before
// they wait, and Sleep before it pauses (a face set just before a pause is
// seen during it); a caller that holds the thread otherwise can present at
// once. Called on another thread than the user-interface one, it does nothing.
void FlushScreen();

// Destroys every window and class, empties the queue and forgets capture,
// focus, tracking, clipping and the cursor state. For tests and the runner.
void ResetWindowSystem();

// The first top-level window created (it receives the close request); null
// once destroyed.
HWND MainWindow();

// Cursors. The image is copied; DestroyCursorObject frees the backend object too.
HCURSOR CreateCursorObject(const CursorImage& image, const char* name);
void DestroyCursorObject(HCURSOR cursor);
const char* CursorName(HCURSOR cursor);

// A nested modal loop (dialogs): gets and dispatches messages until
// finished() is true. filter may take a message before TranslateMessage and
// DispatchMessageA (return true when it handled it), e.g. Enter and Escape.
// A WM_QUIT met on the way is posted again and ends the loop; the result is
// false then.
// A WM_CLOSE for a window outside the running dialogs (the owner, from a
// close request) is kept back until the outermost modal loop has ended, so
// the handler that opened the dialog finishes before the program closes.
bool RunModalLoop(const std::function<bool()>& finished,
                  const std::function<bool(MSG&)>& filter = {});

// The dialogs whose modal loops run, innermost last.
std::vector<HWND> ModalDialogs();
// The system asked the program to end (Terminate): running dialogs end as
// with Escape, and a dialog opened from then on ends at once.
bool EndRequested();

// Finding windows, for the runner and the dialogs.
std::vector<HWND> TopLevelWindows();          // front to back
std::vector<HWND> ChildWindows(HWND parent);  // direct children, front to back
HWND FindWindowById(int id);                  // first visible window anywhere with that control id
std::string WindowClassName(HWND window);

// Counters for tests: how often the loop waited, and WM_PAINT messages made.
struct WindowSystemStats {
    uint64_t waits = 0;
    uint64_t paintsGenerated = 0;
    uint64_t presents = 0;
};
WindowSystemStats GetWindowSystemStats();

}  // namespace plat
