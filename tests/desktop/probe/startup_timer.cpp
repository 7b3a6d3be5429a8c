// Times a program's start on the X server in DISPLAY: from the exec to its
// window's creation, its mapping and the moment one screen pixel shows the
// expected colour (the picture a person waits for). Prints the three times in
// milliseconds on one line, then ends the program.
//
//   desktop_startup_timer X Y RRGGBB PROGRAM [ARGUMENTS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

unsigned long PixelAt(Display* display, Window root, int x, int y)
{
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: desktop_startup_timer X Y RRGGBB PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const unsigned long colour = std::strtoul(argv[3], nullptr, 16);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "desktop_startup_timer: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[4], argv + 4);
        _exit(127);
    }
    double created = -1, mapped = -1, presented = -1;
    while (presented < 0 && Since(start) < 10000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && created < 0) created = Since(start);
            if (event.type == MapNotify && mapped < 0) mapped = Since(start);
        }
        if (mapped >= 0 && PixelAt(display, root, x, y) == colour) presented = Since(start);
        else std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::printf("%.1f %.1f %.1f\n", created, mapped, presented);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    return presented < 0 ? 1 : 0;
}
