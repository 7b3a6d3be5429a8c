// Drawing a picture onto a printer page: a page picture of a few hundred
// pixels becomes thousands of printer pixels, so it is scaled bilinearly
// (each printer pixel blends the four nearest picture pixels) rather than
// repeated into visible blocks. Also the PNG form of a page.
#include "platform/gdi_internal.h"
#include "platform/print_internal.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace plat {
namespace {

// Where destination pixel i lands in the source: the left (or upper) source
// pixel and the weight of the next one, in 1/256.
struct Tap {
    int first;
    int second;
    int weight;
};

std::vector<Tap> Taps(int64_t destSize, int64_t sourceStart, int64_t sourceSize, int limit)
{
    std::vector<Tap> taps(static_cast<size_t>(destSize));
    const int64_t lo = std::clamp<int64_t>(sourceStart, 0, limit - 1);
    const int64_t hi = std::clamp<int64_t>(sourceStart + sourceSize - 1, 0, limit - 1);
    for (int64_t i = 0; i < destSize; ++i) {
        // The destination pixel's centre in source pixels, 8 fraction bits:
        // ((i + 0.5) * sourceSize / destSize - 0.5) * 256.
        const int64_t pos = ((2 * i + 1) * sourceSize * 256) / (2 * destSize) - 128;
        int64_t first = sourceStart + (pos >> 8);
        int weight = static_cast<int>(pos & 255);
        if (pos < 0) {
            first = sourceStart;
            weight = 0;
        }
        const int64_t a = std::clamp(first, lo, hi);
        const int64_t b = std::clamp(first + 1, lo, hi);
        taps[static_cast<size_t>(i)] = Tap{static_cast<int>(a), static_cast<int>(b), weight};
    }
    return taps;
}

inline uint8_t Blend(int a, int b, int w)
{
    return static_cast<uint8_t>((a * (256 - w) + b * w + 128) >> 8);
}

}  // namespace

int PrinterStretchDIBits(HDC dest, int x, int y, int width, int height, int sx, int sy, int sourceWidth,
                         int sourceHeight, const void* bits, const BITMAPINFO* info)
{
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // Mirrored or paletted pictures take the general (nearest pixel) path.
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) return -1;
    if (header.biBitCount != 24 && header.biBitCount != 32) return -1;
    if (header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0) return -1;
    if (!dest->surface || !dest->surface->bits) return 0;

    const int pictureWidth = header.biWidth;
    const int pictureHeight = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const bool topDown = header.biHeight < 0;
    const int bytesPerPixel = header.biBitCount / 8;
    const size_t stride = static_cast<size_t>(StrideForBits(pictureWidth, header.biBitCount));
    const auto* pixels = static_cast<const uint8_t*>(bits);
    auto row = [&](int y) { return pixels + stride * static_cast<size_t>(topDown ? y : pictureHeight - 1 - y); };

    Surface& surface = *dest->surface;
    const int64_t left = static_cast<int64_t>(x) + dest->origin.x;
    const int64_t top = static_cast<int64_t>(y) + dest->origin.y;
    RECT area{static_cast<LONG>(std::clamp<int64_t>(left, 0, surface.width)),
              static_cast<LONG>(std::clamp<int64_t>(top, 0, surface.height)),
              static_cast<LONG>(std::clamp<int64_t>(left + width, 0, surface.width)),
              static_cast<LONG>(std::clamp<int64_t>(top + height, 0, surface.height))};
    if (area.left >= area.right || area.top >= area.bottom) return sourceHeight;

    const std::vector<Tap> columns = Taps(width, sx, sourceWidth, pictureWidth);
    const std::vector<Tap> rows = Taps(height, sy, sourceHeight, pictureHeight);
    for (const RECT& clip : dest->clip) {
        const LONG x0 = std::max(area.left, clip.left), x1 = std::min(area.right, clip.right);
        const LONG y0 = std::max(area.top, clip.top), y1 = std::min(area.bottom, clip.bottom);
        for (LONG dy = y0; dy < y1; ++dy) {
            const Tap& r = rows[static_cast<size_t>(dy - top)];
            const uint8_t* upper = row(r.first);
            const uint8_t* lower = row(r.second);
            uint8_t* out = SurfaceRow(surface, dy) + 3 * static_cast<size_t>(x0);
            for (LONG dx = x0; dx < x1; ++dx, out += 3) {
                const Tap& c = columns[static_cast<size_t>(dx - left)];
                const uint8_t* a = upper + c.first * bytesPerPixel;
                const uint8_t* b = upper + c.second * bytesPerPixel;
                const uint8_t* d = lower + c.first * bytesPerPixel;
                const uint8_t* e = lower + c.second * bytesPerPixel;
                for (int k = 0; k < 3; ++k)
                    out[k] = Blend(Blend(a[k], b[k], c.weight), Blend(d[k], e[k], c.weight), r.weight);
            }
        }
    }
    return sourceHeight;
}

bool WriteSurfacePng(const Surface& surface, const std::string& path)
{
    if (!surface.bits || surface.width <= 0 || surface.height <= 0) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pngInfo = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false;   // set after setjmp
    if (png && pngInfo && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        // Sheets are mostly white: the fastest compression keeps a 300 dpi
        // sheet's file small enough and its writing short.
        png_set_compression_level(png, 1);
        png_set_IHDR(png, pngInfo, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, pngInfo);
        png_set_bgr(png);
        for (int y = 0; y < surface.height; ++y) png_write_row(png, SurfaceRow(surface, y));
        png_write_end(png, pngInfo);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, pngInfo ? &pngInfo : nullptr);
    const bool written = std::fclose(file) == 0 && ok;
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace plat
