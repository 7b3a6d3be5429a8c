// The parent's keyboard grab: in full screen, while the window has the
// focus, it takes the whole keyboard, so the desktop's own shortcuts (Super,
// Alt+Tab, Alt+F4, Ctrl+Alt+arrows) reach the program, which does nothing
// with them. On X the grab is asked for directly and asked again until the
// server grants it: a window manager holds the keyboard itself for a moment
// while it hands the focus over, and a grab asked for then is refused. The
// grab goes whenever the focus does (a print dialog then has the keyboard).
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace plat {

namespace sdl {
namespace {

bool g_grabWanted = false;
bool g_grabbed = false;      // the server granted it (or, off X, SDL holds it)
bool g_focused = false;
// A refused grab is asked for again at most this often (each ask waits for
// the server's answer).
constexpr Uint32 kRetryMs = 50;
Uint32 g_lastTry = 0;

bool X11Window(SDL_Window* window, Display** display, ::Window* xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

void Grab(SDL_Window* window)
{
    g_lastTry = SDL_GetTicks();
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (X11Window(window, &display, &xwindow)) {
        g_grabbed = XGrabKeyboard(display, xwindow, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        XFlush(display);
    } else {
        SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
        g_grabbed = true;
    }
}

void Release(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (X11Window(window, &display, &xwindow)) {
        XUngrabKeyboard(display, CurrentTime);
        XFlush(display);
    } else if (window) {
        SDL_SetWindowKeyboardGrab(window, SDL_FALSE);
    }
    g_grabbed = false;
}

}  // namespace

bool KeyboardGrabbed()
{
    const State& s = TheState();
    return g_grabWanted && s.fullScreen && s.window;
}

void ApplyKeyboardGrab()
{
    State& s = TheState();
    if (!s.window) return;
    g_focused = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    const bool want = KeyboardGrabbed() && g_focused;
    if (want && !g_grabbed) Grab(s.window);
    if (!want && g_grabbed) Release(s.window);
}

void KeyboardFocusChanged(bool focused)
{
    g_focused = focused;
    State& s = TheState();
    if (!s.window) return;
    if (focused && KeyboardGrabbed() && !g_grabbed) Grab(s.window);
    if (!focused && g_grabbed) Release(s.window);
}

void RetryKeyboardGrab()
{
    State& s = TheState();
    if (g_focused && !g_grabbed && KeyboardGrabbed() && SDL_TICKS_PASSED(SDL_GetTicks(), g_lastTry + kRetryMs))
        Grab(s.window);
}

}  // namespace sdl

void SetSdlKeyboardGrab(bool grab)
{
    sdl::g_grabWanted = grab;
    sdl::ApplyKeyboardGrab();
}

}  // namespace plat
