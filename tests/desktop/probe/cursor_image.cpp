// Prints the X server's current cursor image: "<w>x<h> hot <x>,<y> centre
// <argb> opaque <n>" (n: pixels with any alpha). For the desktop tests,
// since screenshots never show the cursor.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    int event = 0, error = 0;
    if (!XFixesQueryExtension(display, &event, &error)) return 2;
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return 3;
    int opaque = 0;
    for (int i = 0; i < image->width * image->height; ++i) opaque += (image->pixels[i] >> 24) != 0;
    const unsigned long centre = image->pixels[(image->height / 2) * image->width + image->width / 2];
    std::printf("%dx%d hot %d,%d centre %08lx opaque %d\n", image->width, image->height, image->xhot, image->yhot,
                centre & 0xFFFFFFFFul, opaque);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
