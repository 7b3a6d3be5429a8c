// What the desktop offers, asked cheaply and without loading any graphics
// library: whether a graphics card would draw for an accelerated renderer,
// and whether a window manager runs that answers a request for its
// full-screen state. Both are asked over the display connection SDL already
// has, or of the device files; nothing here waits on anyone. And the frame a
// window manager will put round a window not shown yet, which it is asked
// for and given a moment to tell.
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

namespace plat::sdl {
namespace {

// A device node through which this program could have a card draw: one of
// the kernel's render nodes (that this user may open), or the device of
// NVIDIA's own driver, whose older versions make no render node. Containers,
// virtual machines with a plain frame buffer and servers have neither, and
// every OpenGL there would be Mesa's processor-drawn one.
bool HasGraphicsDevice()
{
    bool found = false;
    if (DIR* dri = opendir("/dev/dri")) {
        while (dirent* entry = readdir(dri)) {
            if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
            const std::string node = std::string("/dev/dri/") + entry->d_name;
            if (access(node.c_str(), R_OK | W_OK) == 0) {
                found = true;
                break;
            }
        }
        closedir(dri);
    }
    return found || access("/dev/nvidiactl", R_OK | W_OK) == 0;
}

Display* X11Display(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

// Whether the X server lets its clients draw on the card themselves: Mesa's
// DRI3 or DRI2, or NVIDIA's own GLX. Xvfb and an X server on a plain frame
// buffer offer none, and OpenGL through them is drawn by the processor even
// on a machine that has a card.
bool ServerRendersDirectly(Display* display)
{
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(display, name, &opcode, &event, &error)) return true;
    }
    return false;
}

// An X error while asking about another client's window (one that is gone)
// is noted here instead of ending the program, as Xlib's default would.
bool g_xErrorSeen = false;

int NoteXError(Display*, XErrorEvent*)
{
    g_xErrorSeen = true;
    return 0;
}

// The window named by the window's _NET_SUPPORTING_WM_CHECK property, or
// None. Called with NoteXError installed.
Window SupportingWindow(Display* display, Window window, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return named;
}

// An EWMH window manager names a window of its own on the root window, and
// that window names itself; a property left behind by one that has ended
// names a window that is gone or that says nothing.
bool EwmhManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    XSync(display, False);
    g_xErrorSeen = false;
    const auto previous = XSetErrorHandler(NoteXError);
    const Window manager = SupportingWindow(display, DefaultRootWindow(display), check);
    const bool runs = manager != None && SupportingWindow(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    return runs && !g_xErrorSeen;
}

// Xlib calls this when the display connection breaks and ends the process
// when it returns. A child of ours (a message box's process) shares the
// handler but not the page: it simply ends.
pid_t g_displayOwner = 0;

int OnDisplayConnectionLost(Display*)
{
    if (getpid() != g_displayOwner) _exit(1);
    plat::DisplayLost();
}

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), if set.
bool ReadFrameExtents(Display* display, Window window, Atom extents, long out[4])
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                         &remaining, &data) == Success &&
                      type == XA_CARDINAL && format == 32 && count == 4 && data;
    if (read)
        for (int i = 0; i < 4; ++i) out[i] = reinterpret_cast<long*>(data)[i];
    if (data) XFree(data);
    return read;
}

}  // namespace

void InstallDisplayLossHandler()
{
    g_displayOwner = getpid();
    XSetIOErrorHandler(OnDisplayConnectionLost);
}

bool AskFrame(SDL_Window* window, int* top, int* left, int* bottom, int* right)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const Window own = info.info.x11.window;
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = own;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // The answer is a property of the window, set at once by the window
    // managers that answer at all: a tenth of a second is plenty.
    long values[4] = {0, 0, 0, 0};
    for (int tries = 0; tries < 20; ++tries) {
        XSync(display, False);
        if (ReadFrameExtents(display, own, extents, values)) {
            *left = static_cast<int>(values[0]);
            *right = static_cast<int>(values[1]);
            *top = static_cast<int>(values[2]);
            *bottom = static_cast<int>(values[3]);
            return true;
        }
        const timespec pause{0, 5000000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

bool GraphicsCardDraws(SDL_Window* window)
{
    if (!HasGraphicsDevice()) return false;
    Display* display = X11Display(window);
    return !display || ServerRendersDirectly(display);
}

bool WindowManagerRuns(SDL_Window* window)
{
    Display* display = X11Display(window);
    // Elsewhere (Wayland) the compositor is the window manager.
    return !display || EwmhManagerRuns(display);
}

}  // namespace plat::sdl
