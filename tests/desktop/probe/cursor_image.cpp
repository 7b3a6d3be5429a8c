// Prints the X server's current cursor image: "<w>x<h> hot <x>,<y> centre
// <argb> opaque <n>" (n: pixels with any alpha). For the desktop tests,
// since screenshots never show the cursor. With a file name, also writes the
// image there as raw RGBA bytes, top row first (for ImageMagick's rgba:).
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main(int argc, char** argv)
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
    int status = 0;
    if (argc > 1) {
        // The server's pixels are premultiplied 0xAARRGGBB.
        std::FILE* out = std::fopen(argv[1], "wb");
        if (!out) status = 4;
        for (int i = 0; out && i < image->width * image->height; ++i) {
            const unsigned long p = image->pixels[i];
            const unsigned a = p >> 24 & 0xFF;
            auto straight = [a](unsigned c) { return a ? (c * 255 + a / 2) / a : 0u; };
            const unsigned char rgba[4] = {static_cast<unsigned char>(straight(p >> 16 & 0xFF)),
                                           static_cast<unsigned char>(straight(p >> 8 & 0xFF)),
                                           static_cast<unsigned char>(straight(p & 0xFF)),
                                           static_cast<unsigned char>(a)};
            std::fwrite(rgba, 1, 4, out);
        }
        if (out && std::fclose(out) != 0) status = 4;
    }
    XFree(image);
    XCloseDisplay(display);
    return status;
}
