// The real desktop: the core's 1024 by 768 screen image shown in one
// borderless window over SDL2, with the desktop's mouse, keyboard, focus,
// cursors, message boxes and sound.
//
// Full screen never changes the monitor's mode: the window is made as large as
// the monitor and the screen image is letterboxed into it. The window is sized
// to the desktop at (0, 0) itself, since SDL's desktop full-screen flag alone
// does nothing without a window manager; where one runs, the flag is set as
// well, for the window managers that keep their panels above ordinary windows. A program
// that dies leaves the desktop as it was, since nothing was switched.
//
// The window stays hidden until the core first shows something (or full
// screen is entered), so a message box at start-up stands alone.
// The window manager's close and Alt+F4 arrive as the close request, which an
// open dialog takes as Escape. SDL turns SIGINT and SIGTERM into its quit
// event (and, told so, nothing else), which arrives as the end request: open
// dialogs end and the program closes in order, saving its page.
#include "platform/gdi.h"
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
#include <thread>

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
bool g_windowed = false;
// A window's pointer put somewhere by the program (WarpPointer), to be
// reported as the move the desktop would have reported.
bool g_pointerPlacePending = false;
Point2 g_pointerPlaced;
std::thread::id g_videoThread;   // the thread that opened the window: the only one to read events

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

// The renderer to draw with, or none: where the processor would do the
// scaling anyway (no graphics card, or only one drawn by the processor), the
// backend scales the changed rectangles into the window surface itself and
// sends only them, instead of scaling and sending the whole monitor for
// every change as a software renderer does.
//
// Whether there is a card is decided before any renderer is made: trying an
// OpenGL renderer on a machine without one loads Mesa's processor-drawn
// OpenGL (about 50 MB, which stays mapped after the renderer is gone) and
// takes a tenth of a second of start-up. SDL_RENDER_DRIVER chooses either
// way by hand: "software" the processor, any other name that renderer.
SDL_Renderer* CreateRenderer(SDL_Window* window, bool* direct)
{
    *direct = false;
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (named && SDL_strcasecmp(named, "software") != 0) {
        // A renderer named by the user is taken as it is.
        SDL_Renderer* chosen = SDL_CreateRenderer(window, -1, 0);
        if (chosen) return chosen;
    } else if (!named && GraphicsCardDraws(window)) {
        // The card may still turn out to be drawn by the processor (a
        // driver that is missing, a display reached over the network).
        SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (accelerated && !DrawsWithProcessor(accelerated)) return accelerated;
        if (accelerated) SDL_DestroyRenderer(accelerated);
    }
    // The window surface would otherwise be put on screen through an
    // accelerated renderer again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    *direct = true;
    return nullptr;
}

// The window of --window (sized by WindowedSize) is resizable and
// letterboxes the screen image as full screen does. Where a window manager
// does not tell its frame before the window shows: room for a title bar and
// borders.
constexpr Frame kFrameAllowance{32, 8, 8, 8};

Rect2 WorkArea()
{
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) DisplayBounds(&area);
    return Rect2{area.x, area.y, area.w, area.h};
}

// The frame the window manager told before the window was shown, or the
// allowance when it told none; SDL itself learns the frame only later.
Frame g_expectedFrame;

// Sizes and places the window inside the work area for its frame. A window
// manager puts the frame, not the inside, where it is asked to, as long as
// SDL does not know the frame to make up for it (sdlKnowsFrame).
void FitWindow(SDL_Window* window, const Frame& frame, bool sdlKnowsFrame, int width, int height)
{
    const Rect2 area = WorkArea();
    const Point2 size = WindowedSize(area, frame, width, height);
    const Point2 inside = WindowedPlace(area, frame, size);
    SDL_SetWindowSize(window, size.x, size.y);
    if (sdlKnowsFrame) SDL_SetWindowPosition(window, inside.x, inside.y);
    else SDL_SetWindowPosition(window, inside.x - frame.left, inside.y - frame.top);
}

SDL_Window* CreateFittingWindow(int width, int height)
{
    SDL_Window* window =
        SDL_CreateWindow("Plumwik 3", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window) return nullptr;
    SDL_SetWindowMinimumSize(window, std::min(width, 320), std::min(height, 240));
    g_expectedFrame = Frame{};
    if (WindowManagerRuns(window) &&
        !AskFrame(window, &g_expectedFrame.top, &g_expectedFrame.left, &g_expectedFrame.bottom, &g_expectedFrame.right))
        g_expectedFrame = kFrameAllowance;
    FitWindow(window, g_expectedFrame, false, width, height);
    return window;
}

// Once shown the window is fitted again, if the frame SDL has learnt differs
// from the one expected, or the window manager put the window elsewhere;
// from then on its size is the user's to change.
void FitShownWindowToItsFrame()
{
    Frame told;
    if (SDL_GetWindowBordersSize(g_state.window, &told.top, &told.left, &told.bottom, &told.right) != 0) told = Frame{};
    const bool sdlKnowsFrame = told.top || told.left || told.bottom || told.right;
    const Frame frame = sdlKnowsFrame ? told : g_expectedFrame;
    const Rect2 area = WorkArea();
    const Point2 size = WindowedSize(area, frame, g_state.screenWidth, g_state.screenHeight);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(g_state.window, &w, &h);
    SDL_GetWindowPosition(g_state.window, &x, &y);
    const Point2 inside = WindowedPlace(area, frame, size);
    if (w == size.x && h == size.y && x == inside.x && y == inside.y) return;
    FitWindow(g_state.window, frame, sdlKnowsFrame, g_state.screenWidth, g_state.screenHeight);
    WindowSizeChanged();
    RequestRedraw();
}

bool Init(int width, int height)
{
    if (g_state.running) return true;
    if (width <= 0 || height <= 0 || width > kMaxBitmapDimension || height > kMaxBitmapDimension) return false;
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
    // At once: the window exists (and can be found and asked to end) from
    // its creation on, while making the renderer still takes a moment.
    InstallEndSignals();
    State fresh;
    g_state = fresh;
    g_state.screenWidth = width;
    g_state.screenHeight = height;
    if (g_windowed) {
        g_state.window = CreateFittingWindow(width, height);
    } else {
        g_state.window = SDL_CreateWindow("Plumwik 3", 0, 0, width, height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    }
    if (g_state.window) g_state.renderer = CreateRenderer(g_state.window, &g_state.direct);
    const Uint32 userEvents = SDL_RegisterEvents(1);
    const bool canDraw = g_state.direct ? SDL_GetWindowSurface(g_state.window) != nullptr
                                        : g_state.renderer && CreateTexture(width, height);
    if (!g_state.window || !canDraw || userEvents == static_cast<Uint32>(-1)) {
        std::fprintf(stderr, "plumwik: cannot open the window: %s\n", SDL_GetError());
        if (g_state.renderer) SDL_DestroyRenderer(g_state.renderer);
        if (g_state.window) SDL_DestroyWindow(g_state.window);
        g_state = State{};
        RemoveEndSignals();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    g_state.wakeEvent = userEvents;
    g_videoThread = std::this_thread::get_id();
    // Keys are all the program reads; no input method needs to compose text.
    SDL_StopTextInput();
    // Black until the core paints.
    if (g_state.direct) g_state.image.assign(static_cast<size_t>(width) * height, 0);
    else g_state.staging.assign(static_cast<size_t>(width) * height * 3, 0);
    g_state.running = true;
    g_eventsReady = true;
    if (EndWasRequested()) PushEndRequest();
    if (!g_atExitRegistered) {
        std::atexit(GoQuietAtExit);
        g_atExitRegistered = true;
    }
    InstallDisplayLossHandler();
    WindowSizeChanged();
    StartAudio();
    // The texture starts undefined.
    void* pixels = nullptr;
    int pitch = 0;
    if (g_state.texture && SDL_LockTexture(g_state.texture, nullptr, &pixels, &pitch) == 0) {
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
    ForgetCursors();
    if (g_state.texture) SDL_DestroyTexture(g_state.texture);
    if (g_state.renderer) SDL_DestroyRenderer(g_state.renderer);
    if (g_state.canvas) SDL_FreeSurface(g_state.canvas);
    if (g_state.window) SDL_DestroyWindow(g_state.window);
    g_state = State{};
    g_minimized = false;
    // Cursors still held by the core are freed by SDL here; FreeCursor
    // ignores them from now on.
    SDL_Quit();
}

// The part of a dirty rectangle inside both the core's screen image and ours.
bool ClipToScreen(const Surface& screen, const RECT& dirty, SDL_Rect* out)
{
    const int left = std::max<int>(dirty.left, 0);
    const int top = std::max<int>(dirty.top, 0);
    const int right = std::min<int>(dirty.right, std::min(screen.width, g_state.screenWidth));
    const int bottom = std::min<int>(dirty.bottom, std::min(screen.height, g_state.screenHeight));
    if (left >= right || top >= bottom) return false;
    *out = SDL_Rect{left, top, right - left, bottom - top};
    return true;
}

void UploadRect(const Surface& screen, const SDL_Rect& rect)
{
    const size_t rowBytes = static_cast<size_t>(rect.w) * 3;
    // The screen image keeps its bottom row first; the texture wants the top
    // row first, so the rows are turned over while copying.
    uint8_t* out = g_state.staging.data();
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::memcpy(out, SurfaceRow(screen, y) + static_cast<size_t>(rect.x) * 3, rowBytes);
        out += rowBytes;
    }
    SDL_UpdateTexture(g_state.texture, &rect, g_state.staging.data(), static_cast<int>(rowBytes));
}

// Into our own copy of the screen image, top row first, one 32-bit word a
// pixel: what the scaler reads, also for a later full redraw.
void CopyToImage(const Surface& screen, const SDL_Rect& rect)
{
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const uint8_t* in = SurfaceRow(screen, y) + static_cast<size_t>(rect.x) * 3;
        uint32_t* out = g_state.image.data() + static_cast<size_t>(y) * g_state.screenWidth + rect.x;
        for (int x = 0; x < rect.w; ++x, in += 3)
            out[x] = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16;
    }
}

// Where the scaler draws: the window surface itself when it has our pixel
// layout (as X servers of 24 or 32 bits give), else a canvas of our layout
// that is copied, converted, into it.
SDL_Surface* DrawingSurface(SDL_Surface* window)
{
    const Uint32 format = window->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) return window;
    if (g_state.canvas && (g_state.canvas->w != window->w || g_state.canvas->h != window->h)) {
        SDL_FreeSurface(g_state.canvas);
        g_state.canvas = nullptr;
    }
    if (!g_state.canvas) g_state.canvas = SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_RGB888);
    return g_state.canvas;
}

// Scales the area (letterbox pixels) into the drawing surface and returns it
// in window pixels.
SDL_Rect ScaleArea(SDL_Surface* drawing, const Rect2& area)
{
    const Letterbox& box = g_state.box;
    const int pitch = drawing->pitch / 4;
    uint32_t* origin = static_cast<uint32_t*>(drawing->pixels) + static_cast<size_t>(box.y) * pitch + box.x;
    g_state.scaler.Scale(g_state.image.data(), g_state.screenWidth, origin, pitch, area);
    return SDL_Rect{box.x + area.x, box.y + area.y, area.width, area.height};
}

// A canvas's part copied, converted, into the window surface.
void CopyToWindowSurface(SDL_Surface* window, SDL_Surface* drawing, const SDL_Rect& shown)
{
    if (drawing == window) return;
    SDL_Rect from = shown;
    SDL_Rect to = shown;
    SDL_BlitSurface(drawing, &from, window, &to);
}

// The window surface, if it still fits the letterbox; a surface of another
// size (a resize SDL has not reported yet) gets the whole window drawn anew.
SDL_Surface* CurrentWindowSurface()
{
    SDL_Surface* window = SDL_GetWindowSurface(g_state.window);
    if (!window || window->w < g_state.box.x + g_state.box.width || window->h < g_state.box.y + g_state.box.height)
        return nullptr;
    return window;
}

// Black where the letterbox leaves the window uncovered.
void FillBars(SDL_Surface* drawing)
{
    const Letterbox& b = g_state.box;
    const SDL_Rect bars[] = {
        {0, 0, drawing->w, b.y},
        {0, b.y + b.height, drawing->w, drawing->h - b.y - b.height},
        {0, b.y, b.x, b.height},
        {b.x + b.width, b.y, drawing->w - b.x - b.width, b.height},
    };
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(drawing, &bar, 0);
}

void RedrawDirect()
{
    g_state.redrawPending = false;
    WindowSizeChanged();
    SDL_Surface* window = CurrentWindowSurface();
    if (!window) return;
    SDL_Surface* drawing = DrawingSurface(window);
    if (!drawing) return;
    FillBars(drawing);
    const Rect2 whole{0, 0, g_state.scaler.Width(), g_state.scaler.Height()};
    ScaleArea(drawing, whole);
    if (drawing != window) SDL_BlitSurface(drawing, nullptr, window, nullptr);
    SDL_UpdateWindowSurface(g_state.window);
}

// Each changed rectangle grown by the window pixels whose smoothing reads it,
// scaled and sent alone.
void PresentDirect(const Surface& screen, const RECT* dirty, int count)
{
    SDL_Surface* window = CurrentWindowSurface();
    SDL_Surface* drawing = window ? DrawingSurface(window) : nullptr;
    if (!drawing) {
        RedrawDirect();
        return;
    }
    SDL_Rect sent[16];
    int pending = 0;
    for (int i = 0; i < count; ++i) {
        SDL_Rect rect;
        if (!ClipToScreen(screen, dirty[i], &rect)) continue;
        const Rect2 reach = g_state.scaler.Reach(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
        if (reach.width <= 0 || reach.height <= 0) continue;
        sent[pending] = ScaleArea(drawing, reach);
        CopyToWindowSurface(window, drawing, sent[pending++]);
        if (pending == 16) {
            SDL_UpdateWindowSurfaceRects(g_state.window, sent, pending);
            pending = 0;
        }
    }
    if (pending) SDL_UpdateWindowSurfaceRects(g_state.window, sent, pending);
}

void Present(const Surface& screen, const RECT* dirty, int count)
{
    if (!g_state.running || !screen.bits || !dirty || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        SDL_Rect rect;
        if (!ClipToScreen(screen, dirty[i], &rect)) continue;
        if (g_state.direct) CopyToImage(screen, rect);
        else UploadRect(screen, rect);
    }
    if (!g_state.shown) {
        // The first sight of the window shows all of it.
        ShowIfHidden();
        Redraw();
        return;
    }
    if (g_state.direct && !g_state.redrawPending) PresentDirect(screen, dirty, count);
    else Redraw();
}

// A whole redraw asked for by the desktop (exposed, resized, shown) waits
// until its events have all been read: the window's start, a full-screen
// switch and an uncovering each bring several, and without a graphics card
// each whole redraw of a large monitor costs tens of milliseconds.
void FinishPendingRedraw()
{
    if (g_state.redrawPending) Redraw();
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
    if (active) RetryLostAudio();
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

// A finger's place comes as a fraction of the window; the core turns the
// finger into mouse input (platform/touch.h) from the event's own time.
bool TranslateFinger(const SDL_TouchFingerEvent& f, Event* out)
{
    out->kind = f.type == SDL_FINGERDOWN ? EventKind::FingerDown
              : f.type == SDL_FINGERUP   ? EventKind::FingerUp
                                         : EventKind::FingerMove;
    int w = 0, h = 0;
    SDL_GetWindowSize(g_state.window, &w, &h);
    const int wx = static_cast<int>(f.x * static_cast<float>(w));
    const int wy = static_cast<int>(f.y * static_cast<float>(h));
    out->x = ToScreenX(wx, wy, &out->y);
    out->finger = static_cast<int64_t>(f.fingerId);
    out->time = f.timestamp;
    return true;
}

uint32_t Ticks();

// SDL stamps an event with its own clock when it reads it from the desktop;
// the core wants the backend's. A stamp a minute old or more can only be a
// wrapped clock: it counts as now.
uint32_t KeyTime(Uint32 sdlTimestamp)
{
    const Uint32 age = SDL_GetTicks() - sdlTimestamp;
    return Ticks() - (age < 60000 ? age : 0);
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
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return TranslateFinger(e.tfinger, out);
    case SDL_KEYDOWN:
        out->time = KeyTime(e.key.timestamp);
        // Under the parent's keyboard grab Alt+F4 is one of the desktop's
        // shortcuts that do nothing.
        if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT) && !KeyboardGrabbed()) {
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
        out->time = KeyTime(e.key.timestamp);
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
            KeyboardFocusChanged(true);
            return ReportActive(1, out);
        case SDL_WINDOWEVENT_FOCUS_LOST:
            KeyboardFocusChanged(false);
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
            RequestRedraw();
            return false;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            g_minimized = false;
            RequestRedraw();
            return false;
        case SDL_WINDOWEVENT_EXPOSED:
            RequestRedraw();
            return false;
        default:
            return false;
        }
    case SDL_AUDIODEVICEREMOVED:
        if (!e.adevice.iscapture) AudioDeviceLost(e.adevice.which);
        return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The texture's pixels are gone; the core's screen image still has
        // them, but only the areas it paints anew come back.
        RequestRedraw();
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

// Whether the next event in SDL's queue is a move of the mouse (the pointer's
// own, not one made up from a touch).
bool MoveIsNext()
{
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return false;
    return next.type == SDL_MOUSEMOTION && next.motion.which != SDL_TOUCH_MOUSEID;
}

bool PollEvent(Event* out)
{
    if (!g_state.running) return false;
    if (g_pointerPlacePending) {
        g_pointerPlacePending = false;
        *out = Event{};
        out->kind = EventKind::MouseMove;
        out->x = g_pointerPlaced.x;
        out->y = g_pointerPlaced.y;
        return true;
    }
    if (TakeRaiseRequest()) {
        *out = Event{};
        out->kind = EventKind::Raise;
        return true;
    }
    RetryKeyboardGrab();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!Translate(e, out)) continue;
        // Moves waiting one behind the other are merged into the last, as a
        // desktop keeps one pending pointer move: a busy program catches up
        // with the pointer in one step instead of drawing every place it
        // passed. Buttons, keys and the rest stay in their order.
        while (out->kind == EventKind::MouseMove && MoveIsNext() && SDL_PollEvent(&e)) Translate(e, out);
        return true;
    }
    FinishPendingRedraw();
    return false;
}

bool WaitEvent(int timeoutMs)
{
    if (!g_state.running) return false;
    if (RaiseRequested()) return true;
    FinishPendingRedraw();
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

// A pause of the user-interface thread (a pressed face held for a moment)
// keeps reading the desktop's events into SDL's queue without handling them:
// SDL stamps each with the time it reads it, so keys pressed during the pause
// carry times within it, not after it.
void DelayReadingEvents(uint32_t ms)
{
    constexpr uint32_t kSlice = 10;
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        const Uint32 passed = SDL_GetTicks() - start;
        if (passed >= ms) break;
        SDL_Delay(std::min(kSlice, ms - passed));
        SDL_PumpEvents();
    }
}

uint32_t Ticks()
{
    // Milliseconds of the monotonic clock, which on this host counts from boot.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void Delay(uint32_t ms)
{
    if (std::this_thread::get_id() == g_videoThread && g_state.running) {
        DelayReadingEvents(ms);
        return;
    }
    SDL_Delay(ms);
}

// Pointer.

void WarpPointer(int x, int y)
{
    if (!g_state.running) return;
    // A window never moves the desktop's pointer, which is the user's to
    // take to other programs: the program learns of its own pointer's new
    // place as it would after a real move.
    if (g_windowed) {
        g_pointerPlaced = Point2{x, y};
        g_pointerPlacePending = true;
        return;
    }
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
    if (g_windowed) {
        ShowIfHidden();
        Focus();
        return true;
    }
    SDL_Rect bounds;
    DisplayBounds(&bounds);
    SDL_SetWindowPosition(g_state.window, bounds.x, bounds.y);
    SDL_SetWindowSize(g_state.window, bounds.w, bounds.h);
    // Also the desktop's own full-screen state: a window manager then keeps
    // its panels below the window. Without one the flag alone would not
    // resize the window, which is why it is sized first; and without one
    // nobody answers the request, for which SDL would wait a tenth of a
    // second as the window is shown, so it is not made.
    if (WindowManagerRuns(g_state.window)) SDL_SetWindowFullscreen(g_state.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    g_state.fullScreen = true;
    ShowIfHidden();
    Focus();
    ApplyKeyboardGrab();
    WindowSizeChanged();
    RequestRedraw();
    return true;
}

bool LeaveFullScreen()
{
    if (!g_state.running) return false;
    if (!g_state.fullScreen) return true;
    g_state.fullScreen = false;
    ApplyKeyboardGrab();
    SDL_SetWindowMouseRect(g_state.window, nullptr);
    g_state.haveClip = false;
    SDL_SetWindowFullscreen(g_state.window, 0);
    SDL_SetWindowSize(g_state.window, g_state.screenWidth, g_state.screenHeight);
    SDL_SetWindowPosition(g_state.window, 0, 0);
    WindowSizeChanged();
    RequestRedraw();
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
    // A window shares the desktop: its pointer is never held in it (the
    // window manager's frame and the other programs keep their clicks); the
    // core still holds the program's own pointer at the clip's edge.
    if (!g_state.haveClip || g_windowed) {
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
    if (g_windowed) FitShownWindowToItsFrame();
    Focus();
}

void RequestRedraw()
{
    if (g_state.direct && g_state.running) g_state.redrawPending = true;
    else Redraw();
}

void Redraw()
{
    if (!g_state.running || !g_state.shown) return;
    if (g_state.direct) {
        RedrawDirect();
        return;
    }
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
    if (g_state.renderer) SDL_GetRendererOutputSize(g_state.renderer, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(g_state.window, &w, &h);
    const Letterbox before = g_state.box;
    g_state.box = FitScreen(w, h, g_state.screenWidth, g_state.screenHeight);
    // Whole multiples stay crisp with nearest-pixel; anything else looks
    // better smoothed than with uneven doubled rows and columns.
    const bool smooth = !g_state.box.integerScale;
    if (g_state.texture) SDL_SetTextureScaleMode(g_state.texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (g_state.direct &&
        !g_state.scaler.ConfiguredFor(g_state.screenWidth, g_state.screenHeight, g_state.box.width, g_state.box.height, smooth))
        g_state.scaler.Configure(g_state.screenWidth, g_state.screenHeight, g_state.box.width, g_state.box.height, smooth);
    if (before.width != g_state.box.width || before.height != g_state.box.height || before.x != g_state.box.x ||
        before.y != g_state.box.y) {
        g_state.pointerSettled = false;
        if (g_state.haveClip) ApplyClip();
        ScaleCursorToWindow();
    }
}

}  // namespace plat::sdl

namespace plat {

void SetSdlWindowed(bool windowed)
{
    sdl::g_windowed = windowed;
}

// SDL's audio plays the effects; CUPS prints; MIDI needs no table, it plays
// through the synthesizer; the timer's threads wait in real time.
const AudioOps kSdlAudio = {
    .PlayWave = sdl::PlayWave,
    .StopWave = sdl::StopWave,
    .SetSoundLevels = sdl::SetSoundLevels,
    .AnnounceSpeech = nullptr,   // nothing to record of speech
    .PlayVoice = sdl::PlayVoice,
};

const PrintOps kSdlPrinting = {
    .Printers = sdl::Printers,
};

const BackendOps kSdlBackend = {
    .name = "sdl",
    .Init = sdl::Init,
    .Shutdown = sdl::Shutdown,
    .Present = sdl::Present,
    .PollEvent = sdl::PollEvent,
    .WaitEvent = sdl::WaitEvent,
    .Wake = sdl::Wake,
    .Ticks = sdl::Ticks,
    .Delay = sdl::Delay,
    .CreateCursor = sdl::CreateCursor,
    .FreeCursor = sdl::FreeCursor,
    .SetCursor = sdl::SetCursor,
    .ShowCursor = sdl::ShowCursor,
    .WarpPointer = sdl::WarpPointer,
    .ClipPointer = sdl::ClipPointer,
    .MessageBox = sdl::MessageBox,
    .Beep = sdl::Beep,
    .EnterFullScreen = sdl::EnterFullScreen,
    .LeaveFullScreen = sdl::LeaveFullScreen,
    .RaiseWindow = sdl::RaiseWindow,
    .IsMinimized = sdl::IsMinimized,
    .Minimize = sdl::Minimize,
    .threadClock = nullptr,
    .audio = &kSdlAudio,
    .midi = nullptr,
    .printing = &kSdlPrinting,
};

}  // namespace plat
