// A memory DC holding a new 24-bit bitmap, and pixel access to its surface,
// for tests that draw through the device-context copies.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi_internal.h"

namespace testsupport {

// Packed red | green << 8 | blue << 16 of surface pixel (x, y from the top).
inline DWORD At(const plat::Surface& s, int x, int y)
{
    const uint8_t* p = plat::SurfaceRow(s, y) + 3 * x;
    return p[2] | p[1] << 8 | p[0] << 16;
}

inline void Put(const plat::Surface& s, int x, int y, DWORD packed)
{
    uint8_t* p = plat::SurfaceRow(s, y) + 3 * x;
    p[0] = static_cast<uint8_t>(packed >> 16);
    p[1] = static_cast<uint8_t>(packed >> 8);
    p[2] = static_cast<uint8_t>(packed);
}

// Every pixel starts black, or as fn says.
struct Canvas {
    Canvas(int width, int height, DWORD (*fn)(int, int) = nullptr)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        previous = SelectObject(dc, bitmap);
        surface = plat::BitmapSurface(bitmap);
        if (fn)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) Put(*surface, x, y, fn(x, y));
    }
    ~Canvas()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    plat::Surface* surface;
};

}  // namespace testsupport
