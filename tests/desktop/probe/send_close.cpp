// send_close WINDOW: asks an X window to close as a window manager does (its
// close button, or the manager's Alt+F4): a WM_DELETE_WINDOW message of the
// WM_PROTOCOLS kind. For the desktop tests, which run without a manager.
#include <X11/Xlib.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const Window window = std::strtoul(argv[1], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display || !window) return 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
