// The real desktop: the core's 1024 by 768 screen image shown in one
// borderless window over SDL2, with the desktop's mouse, keyboard, focus,
// cursors, message boxes and sound.
//
// Full screen never changes the monitor's mode: the window is made as large as
// the monitor and the screen image is letterboxed into it. The window is sized
// to the desktop at (0, 0) itself, since SDL's desktop full-screen flag alone
// does nothing without a window manager; the flag is set as well, for the
// window managers that keep their panels above ordinary windows. A program
// that dies leaves the desktop as it was, since nothing was switched.
//
// The window stays hidden until the core first shows something (or full
// screen is entered), so a message box at start-up stands alone.
// The window manager's close and Alt+F4 arrive as the close request, which an
// open dialog takes as Escape. SDL turns SIGINT and SIGTERM into its quit
// event (and, told so, nothing else), which arrives as the end request: open
// dialogs end and the program closes in order, saving its page.
#include "platform/instance_channel.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace plat::sdl {

namespace {

// Never destroyed, like the rest of the platform's state: cursors of global
// objects are freed after every ordinary global of this file would be gone.
State& g_state = *new State;
std::atomic<bool> g_wakePending{false};
std::atomic<bool> g_eventsReady{false};   // Wake may come from any thread
std::mutex g_wakeMutex;                   // keeps Wake and the end of SDL apart
// Whether the window is minimised, as the user-interface thread last learnt
// it from SDL. A later copy's question arrives on the instance channel's
// thread, which must not reach into SDL's window while this thread may be
// destroying it.
std::atomic<bool> g_minimized{false};
bool g_atExitRegistered = false;

// At exit (also Xlib's exit when the display connection is lost) the backend
// goes quiet instead of shutting SDL down: a dead connection would make SDL
// wait for the server for ever, and the server drops the window, the pointer
// confinement and everything else of ours by itself. Objects destroyed after
// this (cursors of global objects) then free nothing.
void GoQuietAtExit()
{
    g_eventsReady = false;
    g_state.running = false;
}

void DisplayBounds(SDL_Rect* bounds)
{
    int display = g_state.window ? SDL_GetWindowDisplayIndex(g_state.window) : 0;
    if (display < 0) display = 0;
    if (SDL_GetDisplayBounds(display, bounds) != 0 || bounds->w <= 0 || bounds->h <= 0) {
        *bounds = SDL_Rect{0, 0, g_state.screenWidth, g_state.screenHeight};
    }
}

bool CreateTexture(int width, int height)
{
    if (g_state.texture) SDL_DestroyTexture(g_state.texture);
    g_state.texture = SDL_CreateTexture(g_state.renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                        width, height);
    return g_state.texture != nullptr;
}

// Whether an OpenGL renderer draws with the processor (Mesa's llvmpipe under
// Xvfb or on a machine without a graphics driver). Then SDL's own software
// renderer does the same work cheaper: measured here, 5 ms a frame on one
// thread against 8.5 ms spread over fifteen.
bool DrawsWithProcessor(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const auto* name = reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */));
    if (!name) return false;
    return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software Rasterizer") ||
           std::strstr(name, "swrast");
}

SDL_Renderer* CreateRenderer(SDL_Window* window)
{
    // A renderer named by the user (SDL_RENDER_DRIVER) is taken as it is.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        SDL_Renderer* chosen = SDL_CreateRenderer(window, -1, 0);
        if (chosen) return chosen;
    } else {
        SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (accelerated && !DrawsWithProcessor(accelerated)) return accelerated;
        if (accelerated) SDL_DestroyRenderer(accelerated);
    }
    // The software renderer would otherwise put its window image on screen
    // through an accelerated renderer again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

bool Init(int width, int height)
{
    if (g_state.running) return true;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    // The program decides about activation itself; SDL's habit of minimising
    // a full-screen window that loses the focus would fight that.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window manager's close stays a close request of the window; only
    // the signals make SDL's quit event, and the backend takes those itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "plumwik: no desktop display: %s\n", SDL_GetError());
        return false;
    }
    State fresh;
    g_state = fresh;
    g_state.screenWidth = width;
    g_state.screenHeight = height;
    g_state.window = SDL_CreateWindow("Plumwik 3", 0, 0, width, height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (g_state.window) g_state.renderer = CreateRenderer(g_state.window);
    const Uint32 userEvents = SDL_RegisterEvents(1);
    if (!g_state.window || !g_state.renderer || userEvents == static_cast<Uint32>(-1) ||
        !CreateTexture(width, height)) {
        std::fprintf(stderr, "plumwik: cannot open the window: %s\n", SDL_GetError());
        if (g_state.renderer) SDL_DestroyRenderer(g_state.renderer);
        if (g_state.window) SDL_DestroyWindow(g_state.window);
        g_state = State{};
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    g_state.wakeEvent = userEvents;
    // Keys are all the program reads; no input method needs to compose text.
    SDL_StopTextInput();
    g_state.staging.assign(static_cast<size_t>(width) * height * 3, 0);
    g_state.running = true;
    g_eventsReady = true;
    InstallEndSignals();
    if (!g_atExitRegistered) {
        std::atexit(GoQuietAtExit);
        g_atExitRegistered = true;
    }
    WindowSizeChanged();
    // Black until the core paints: the texture starts undefined.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(g_state.texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < height; ++y) std::memset(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch, 0, static_cast<size_t>(width) * 3);
        SDL_UnlockTexture(g_state.texture);
    }
    return true;
}

void Shutdown()
{
    if (!g_state.running) return;
    RemoveEndSignals();
    {
        std::lock_guard<std::mutex> lock(g_wakeMutex);
        g_eventsReady = false;
    }
    CloseAudio();
    if (g_state.window) SDL_SetWindowMouseRect(g_state.window, nullptr);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SetCursor(SDL_GetDefaultCursor());
    if (g_state.texture) SDL_DestroyTexture(g_state.texture);
    if (g_state.renderer) SDL_DestroyRenderer(g_state.renderer);
    if (g_state.window) SDL_DestroyWindow(g_state.window);
    g_state = State{};
    g_minimized = false;
    // Cursors still held by the core are freed by SDL here; FreeCursor
    // ignores them from now on.
    SDL_Quit();
}

void UploadRect(const Surface& screen, const RECT& dirty)
{
    const int left = std::max<int>(dirty.left, 0);
    const int top = std::max<int>(dirty.top, 0);
    const int right = std::min<int>(dirty.right, std::min(screen.width, g_state.screenWidth));
    const int bottom = std::min<int>(dirty.bottom, std::min(screen.height, g_state.screenHeight));
    if (left >= right || top >= bottom) return;
    const size_t rowBytes = static_cast<size_t>(right - left) * 3;
    // The screen image keeps its bottom row first; the texture wants the top
    // row first, so the rows are turned over while copying.
    uint8_t* out = g_state.staging.data();
    for (int y = top; y < bottom; ++y) {
        std::memcpy(out, SurfaceRow(screen, y) + static_cast<size_t>(left) * 3, rowBytes);
        out += rowBytes;
    }
    const SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_UpdateTexture(g_state.texture, &rect, g_state.staging.data(), static_cast<int>(rowBytes));
}

void Present(const Surface& screen, const RECT* dirty, int count)
{
    if (!g_state.running || !screen.bits || !dirty || count <= 0) return;
    for (int i = 0; i < count; ++i) UploadRect(screen, dirty[i]);
    ShowIfHidden();
    Redraw();
}

// Events.

int ToScreenX(int windowX, int windowY, int* screenY)
{
    const Point2 p = WindowToScreen(g_state.box, g_state.screenWidth, g_state.screenHeight, windowX, windowY);
    *screenY = p.y;
    return p.x;
}

bool MouseButtonFor(Uint8 sdlButton, int* button)
{
    if (sdlButton == SDL_BUTTON_LEFT) *button = kLeftButton;
    else if (sdlButton == SDL_BUTTON_RIGHT) *button = kRightButton;
    else return false;
    return true;
}

bool ReportActive(int active, Event* out)
{
    if (g_state.lastActive == active) return false;
    g_state.lastActive = active;
    out->kind = EventKind::Activate;
    out->active = active;
    return true;
}

// A box's window takes the focus from ours and ours asks for it back at
// once, but the loss may still arrive a good while after the box has gone: a
// busy window manager answers late, and SDL itself holds a focus change back
// for a moment in case it is undone. So for a while after the box a loss is
// not reported, and then the focus as it has settled decides.
constexpr Uint32 kFocusSettleMs = 1500;
constexpr Sint32 kFocusSettledCode = 1;   // the wake event's code when the while is over

bool FocusSettling()
{
    return g_state.focusSettlesAt != 0 && !SDL_TICKS_PASSED(SDL_GetTicks(), g_state.focusSettlesAt);
}

bool FocusSettled(Event* out)
{
    // A later box began a while of its own: its own event comes later.
    if (!g_state.focusSettlesAt || FocusSettling()) return false;
    g_state.focusSettlesAt = 0;
    const bool focused = g_state.window && (SDL_GetWindowFlags(g_state.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    return ReportActive(focused ? 1 : 0, out);
}

// On SDL's timer thread.
Uint32 PushFocusSettled(Uint32, void*)
{
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    if (g_eventsReady) {
        SDL_Event e;
        SDL_zero(e);
        e.type = g_state.wakeEvent;
        e.user.code = kFocusSettledCode;
        SDL_PushEvent(&e);
    }
    return 0;   // once
}

// Turns one SDL event into an event of the core; false for events the core
// has no use for (they are dropped).
bool Translate(const SDL_Event& e, Event* out)
{
    *out = Event{};
    switch (e.type) {
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        int x = e.motion.x, y = e.motion.y;
        if (!g_state.pointerSettled) {
            // The first motion after a change of the window's size can carry a
            // position from before it; ask where the pointer really is.
            int gx = 0, gy = 0, wx = 0, wy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            SDL_GetWindowPosition(g_state.window, &wx, &wy);
            x = gx - wx;
            y = gy - wy;
            g_state.pointerSettled = true;
        }
        out->kind = EventKind::MouseMove;
        out->x = ToScreenX(x, y, &out->y);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || !MouseButtonFor(e.button.button, &out->button)) return false;
        out->kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
        out->x = ToScreenX(e.button.x, e.button.y, &out->y);
        return true;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) {
            // Without a window manager nobody else turns Alt+F4 into a close request.
            if (e.key.repeat) return false;
            out->kind = EventKind::CloseRequest;
            return true;
        }
        out->vk = VirtualKeyFor(e.key.keysym.sym, e.key.keysym.scancode);
        if (out->vk == 0) return false;
        out->kind = EventKind::KeyDown;
        return true;
    case SDL_KEYUP:
        out->vk = VirtualKeyFor(e.key.keysym.sym, e.key.keysym.scancode);
        if (out->vk == 0) return false;
        out->kind = EventKind::KeyUp;
        return true;
    case SDL_QUIT:
        out->kind = EventKind::Terminate;
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return ReportActive(1, out);
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (FocusSettling()) return false;
            return ReportActive(0, out);
        case SDL_WINDOWEVENT_CLOSE:
            out->kind = EventKind::CloseRequest;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            g_minimized = true;
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            WindowSizeChanged();
            Redraw();
            return false;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            g_minimized = false;
            Redraw();
            return false;
        case SDL_WINDOWEVENT_EXPOSED:
            Redraw();
            return false;
        default:
            return false;
        }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The texture's pixels are gone; the core's screen image still has
        // them, but only the areas it paints anew come back.
        Redraw();
        return false;
    default:
        if (e.type == g_state.wakeEvent) {
            if (e.user.code == kFocusSettledCode) return FocusSettled(out);
            g_wakePending = false;
            return false;
        }
        return false;
    }
}

bool PollEvent(Event* out)
{
    if (!g_state.running) return false;
    if (TakeRaiseRequest()) {
        *out = Event{};
        out->kind = EventKind::Raise;
        return true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (Translate(e, out)) return true;
    }
    return false;
}

bool WaitEvent(int timeoutMs)
{
    if (!g_state.running) return false;
    if (RaiseRequested()) return true;
    // SDL sleeps in poll() on the display connection here and is woken by
    // SDL_PushEvent from any thread, so waiting costs no processor time.
    return SDL_WaitEventTimeout(nullptr, timeoutMs < 0 ? -1 : timeoutMs) == 1;
}

void Wake()
{
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    if (!g_eventsReady) return;
    // One pending wake-up is enough: a busy timer thread must not fill the queue.
    if (g_wakePending.exchange(true)) return;
    SDL_Event e;
    SDL_zero(e);
    e.type = g_state.wakeEvent;
    if (SDL_PushEvent(&e) != 1) g_wakePending = false;
}

}  // namespace

void PushEndRequest()
{
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    if (!g_eventsReady) return;
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

namespace {

uint32_t Ticks()
{
    // Milliseconds of the monotonic clock, which on this host counts from boot.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void Delay(uint32_t ms)
{
    SDL_Delay(ms);
}

// Pointer.

void* CreateCursor(const CursorImage& image)
{
    if (!g_state.running || !image.argb || image.width <= 0 || image.height <= 0 || image.width > 256 ||
        image.height > 256)
        return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.argb), image.width,
                                                              image.height, 32, image.width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    const int hotX = std::clamp(image.hotX, 0, image.width - 1);
    const int hotY = std::clamp(image.hotY, 0, image.height - 1);
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    return cursor;
}

void ApplyCursor()
{
    if (g_state.cursor) SDL_SetCursor(g_state.cursor);
    SDL_ShowCursor(g_state.cursorVisible && g_state.cursor ? SDL_ENABLE : SDL_DISABLE);
}

void FreeCursor(void* cursor)
{
    if (!g_state.running || !cursor) return;
    SDL_Cursor* c = static_cast<SDL_Cursor*>(cursor);
    if (c == g_state.cursor) {
        g_state.cursor = nullptr;
        SDL_SetCursor(SDL_GetDefaultCursor());
        ApplyCursor();
    }
    SDL_FreeCursor(c);
}

void SetCursor(void* cursor)
{
    if (!g_state.running) return;
    g_state.cursor = static_cast<SDL_Cursor*>(cursor);
    ApplyCursor();
}

void ShowCursor(bool visible)
{
    if (!g_state.running) return;
    g_state.cursorVisible = visible;
    ApplyCursor();
}

void WarpPointer(int x, int y)
{
    if (!g_state.running) return;
    const Point2 p = ScreenToWindow(g_state.box, g_state.screenWidth, g_state.screenHeight, x, y);
    SDL_WarpMouseInWindow(g_state.window, p.x, p.y);
}

void ClipPointer(const RECT* screenRect)
{
    if (!g_state.running) return;
    g_state.haveClip = screenRect != nullptr;
    if (screenRect) g_state.clip = *screenRect;
    ApplyClip();
}

// The window.

}  // namespace

void LetTheFocusSettle()
{
    // Without the timer's event nothing would end the while: the loss is
    // then reported as it comes, as before any box.
    g_state.focusSettlesAt = SDL_GetTicks() + kFocusSettleMs;
    if (g_state.focusSettlesAt == 0) g_state.focusSettlesAt = 1;
    if (SDL_AddTimer(kFocusSettleMs + 10, PushFocusSettled, nullptr) == 0) g_state.focusSettlesAt = 0;
}

void Focus()
{
    SDL_RaiseWindow(g_state.window);
    // Without a window manager nobody hands out the keyboard focus.
    SDL_SetWindowInputFocus(g_state.window);
}

namespace {

bool EnterFullScreen(int width, int height, int bitsPerPixel)
{
    if (!g_state.running) return false;
    if (!IsOfferedDisplayMode(g_state.screenWidth, g_state.screenHeight, width, height, bitsPerPixel)) return false;
    SDL_Rect bounds;
    DisplayBounds(&bounds);
    SDL_SetWindowPosition(g_state.window, bounds.x, bounds.y);
    SDL_SetWindowSize(g_state.window, bounds.w, bounds.h);
    // Also the desktop's own full-screen state: a window manager then keeps
    // its panels below the window. Without one the flag alone would not
    // resize the window, which is why it is sized first.
    SDL_SetWindowFullscreen(g_state.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    g_state.fullScreen = true;
    ShowIfHidden();
    Focus();
    WindowSizeChanged();
    Redraw();
    return true;
}

bool LeaveFullScreen()
{
    if (!g_state.running) return false;
    if (!g_state.fullScreen) return true;
    g_state.fullScreen = false;
    SDL_SetWindowMouseRect(g_state.window, nullptr);
    g_state.haveClip = false;
    SDL_SetWindowFullscreen(g_state.window, 0);
    SDL_SetWindowSize(g_state.window, g_state.screenWidth, g_state.screenHeight);
    SDL_SetWindowPosition(g_state.window, 0, 0);
    WindowSizeChanged();
    Redraw();
    return true;
}

void RaiseWindow()
{
    if (!g_state.running) return;
    // The desktop may have iconified the window a moment ago without SDL
    // having read of it yet; SDL restores only a window it knows to be
    // minimised, so let it catch up first.
    SDL_PumpEvents();
    if (SDL_GetWindowFlags(g_state.window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(g_state.window);
    ShowIfHidden();
    Focus();
}

// Any thread.
bool IsMinimized()
{
    return g_minimized;
}

void Minimize()
{
    if (!g_state.running) return;
    SDL_MinimizeWindow(g_state.window);
}

}  // namespace

State& TheState()
{
    return g_state;
}

void ApplyClip()
{
    if (!g_state.haveClip) {
        SDL_SetWindowMouseRect(g_state.window, nullptr);
        return;
    }
    const Rect2 r = ScreenRectToWindow(g_state.box, g_state.screenWidth, g_state.screenHeight, g_state.clip.left,
                                       g_state.clip.top, g_state.clip.right, g_state.clip.bottom);
    // An empty clip holds the pointer on one pixel, as the desktop API does.
    const SDL_Rect rect{r.x, r.y, std::max(r.width, 1), std::max(r.height, 1)};
    SDL_SetWindowMouseRect(g_state.window, &rect);
}


void ShowIfHidden()
{
    if (g_state.shown || !g_state.window) return;
    SDL_ShowWindow(g_state.window);
    g_state.shown = true;
    Focus();
}

void Redraw()
{
    if (!g_state.running || !g_state.shown) return;
    SDL_SetRenderDrawColor(g_state.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_state.renderer);
    const SDL_Rect dst{g_state.box.x, g_state.box.y, g_state.box.width, g_state.box.height};
    SDL_RenderCopy(g_state.renderer, g_state.texture, nullptr, &dst);
    SDL_RenderPresent(g_state.renderer);
}

void WindowSizeChanged()
{
    if (!g_state.window) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(g_state.renderer, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(g_state.window, &w, &h);
    const Letterbox before = g_state.box;
    g_state.box = FitScreen(w, h, g_state.screenWidth, g_state.screenHeight);
    // Whole multiples stay crisp with nearest-pixel; anything else looks
    // better smoothed than with uneven doubled rows and columns.
    SDL_SetTextureScaleMode(g_state.texture, g_state.box.integerScale ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (before.width != g_state.box.width || before.height != g_state.box.height || before.x != g_state.box.x ||
        before.y != g_state.box.y) {
        g_state.pointerSettled = false;
        if (g_state.haveClip) ApplyClip();
    }
}

}  // namespace plat::sdl

namespace plat {

const BackendOps kSdlBackend = {
    "sdl",
    sdl::Init,
    sdl::Shutdown,
    sdl::Present,
    sdl::PollEvent,
    sdl::WaitEvent,
    sdl::Wake,
    sdl::Ticks,
    sdl::Delay,
    sdl::CreateCursor,
    sdl::FreeCursor,
    sdl::SetCursor,
    sdl::ShowCursor,
    sdl::WarpPointer,
    sdl::ClipPointer,
    sdl::MessageBox,
    sdl::Beep,
    sdl::EnterFullScreen,
    sdl::LeaveFullScreen,
    sdl::RaiseWindow,
    sdl::IsMinimized,
    sdl::Minimize,
    sdl::PlayWave,
    sdl::StopWave,
};

}  // namespace plat
