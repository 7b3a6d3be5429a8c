// The objects behind HDC and HGDIOBJ, for the parts of the platform layer that
// make device contexts of their own: the window system builds window DCs over
// its screen surface, the resource loader makes bitmaps from packed DIBs.
#pragma once

#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>
#include <vector>

struct PlatGdiObject {
    enum class Kind { Bitmap, Brush, Font };
    explicit PlatGdiObject(Kind k) : kind(k) {}
    virtual ~PlatGdiObject() = default;
    Kind kind;
    bool stock = false;
};

namespace plat {

// Bytes per row of a bitmap of that width and depth, padded to 4.
int StrideForBits(int width, int bitCount);

}  // namespace plat

namespace plat {

// A bitmap: either 24 bits bottom-up, when `surface` is its pixels and DCs can
// draw into it, or another depth or row order, kept as created and converted
// whenever it is copied onto a surface.
struct GdiBitmap : PlatGdiObject {
    GdiBitmap() : PlatGdiObject(Kind::Bitmap) {}
    ~GdiBitmap() override;
    int width = 0;
    int height = 0;            // always positive; topDown tells the row order
    int bitCount = 24;
    int stride = 0;            // bytes per row, padded to 4
    bool topDown = false;
    uint8_t* bits = nullptr;   // stride * height bytes, owned
    std::vector<RGBQUAD> colors;  // the colour table of 1, 4 and 8-bit bitmaps
    Surface surface;           // valid (bits != null) only for 24-bit bottom-up bitmaps
    int selectedCount = 0;     // DCs it is selected into
};

struct GdiBrush : PlatGdiObject {
    GdiBrush() : PlatGdiObject(Kind::Brush) {}
    COLORREF colour = 0;
    bool hollow = false;
};

struct GdiFont : PlatGdiObject {
    GdiFont() : PlatGdiObject(Kind::Font) {}
};

}  // namespace plat

struct PlatDC {
    plat::Surface* surface = nullptr;   // where drawing lands; null: nothing is drawn
    POINT origin{0, 0};                 // surface pixel of the DC's (0, 0)
    std::vector<RECT> clip;             // in surface pixels; drawing lands only inside these (none: nowhere)
    HWND window = nullptr;              // the window of a window DC
    bool memory = false;                // a memory DC: its surface is its selected bitmap's
    plat::GdiBitmap* bitmap = nullptr;  // memory DCs: the selected bitmap
    PlatGdiObject* brush = nullptr;
    PlatGdiObject* font = nullptr;
    int stretchMode = BLACKONWHITE;
    int bkMode = OPAQUE;
    COLORREF textColour = 0;
    int dpiX = 96;
    int dpiY = 96;
};

namespace plat {

// A DC that draws into `surface` with its (0, 0) at `origin`, clipped to
// `clip` (surface pixels) and the surface. Window DCs and printer pages use it;
// DestroySurfaceDC (or DeleteDC) frees it, never the surface.
HDC CreateSurfaceDC(Surface* surface, POINT origin, std::vector<RECT> clip, HWND window);
void DestroySurfaceDC(HDC dc);
// Replaces the clip rectangles of a surface DC (the window system narrows a
// painting DC to the update region).
void SetSurfaceDCClip(HDC dc, std::vector<RECT> clip);

// The pixels of a 24-bit bottom-up bitmap, or null for other bitmaps.
Surface* BitmapSurface(HBITMAP bitmap);
// A bitmap from a packed DIB: the info header, the colour table of paletted
// depths, then the pixel rows. Null when the data is short or the header absurd.
HBITMAP CreateBitmapFromPackedDib(const void* data, size_t size);

// Called after every BitBlt, StretchDIBits and FillRect that wrote pixels, once
// with the bounding rectangle (surface pixels) of what was written, so the
// window system knows which screen area to present. Null removes it.
typedef void (*SurfaceWriteHook)(Surface* surface, const RECT& written);
void SetSurfaceWriteHook(SurfaceWriteHook hook);

bool IsLiveDC(HDC dc);
bool IsLiveGdiObject(HGDIOBJ object);

}  // namespace plat
