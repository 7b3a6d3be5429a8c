// Drawing: device contexts, bitmaps, DIB sections, block copies and stretches,
// brushes. Every drawing surface is a plat::Surface (24 bits, bottom row
// first); bitmaps of other depths are kept as given and converted when they
// are copied onto a surface.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Largest width or height of any bitmap, screen or picture file; more is refused.
constexpr int kMaxBitmapDimension = 16384;

#pragma pack(push, 2)
// The 14-byte file header in front of a bitmap file's info header.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;          // positive: bottom row first; negative: top row first
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];   // the colour table continues past the struct for paletted bitmaps
};
static_assert(sizeof(BITMAPINFO) == 44);

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// Compression.
#define BI_RGB 0u
#define BI_RLE8 1u

// Colour-table usage. Both are read as tables of RGB entries.
#define DIB_RGB_COLORS 0u
#define DIB_PAL_COLORS 1u

// Raster operations: only the plain copy is offered.
#define SRCCOPY 0x1u

// Stretch modes (nearest pixel either way).
#define BLACKONWHITE 1
#define COLORONCOLOR 3
#define HALFTONE 4

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define SYSTEM_FONT 7

// Device capabilities.
#define HORZRES 1       // width of the DC's surface in pixels
#define VERTRES 2       // height of the DC's surface in pixels
#define BITSPIXEL 3
#define PLANES 4
#define LOGPIXELSX 5
#define LOGPIXELSY 6

#define CLR_INVALID 0xFFFFFFFFu

// A memory DC starts with a 1 by 1 stock bitmap selected, like an empty canvas;
// select a bitmap to draw into it or copy from it.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// A 24-bit bitmap of the given size, all black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Pixel memory laid out as the header asks (1, 4, 8, 16, 24 or 32 bits, BI_RGB,
// rows padded to 4 bytes, bottom row first unless biHeight is negative), valid
// until DeleteObject. The DC and the section arguments are not used (section
// must be null). Null on failure, with *bits set to null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Bitmaps (memory DCs only), brushes and fonts; returns the object it replaced,
// or null when the object cannot be selected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails for a bitmap still selected into a DC; stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int which);
HBRUSH CreateSolidBrush(COLORREF colour);
// For a bitmap fills a BITMAP (at most size bytes) and returns the bytes filled.
int GetObjectA(HGDIOBJ object, int size, LPVOID out);

// Copies pixels one to one (SRCCOPY only). The destination lands only inside
// the destination DC's clip rectangles and surface; source pixels outside the
// source surface are not copied.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
// Scales the source rectangle of a packed DIB (any depth CreateDIBSection
// takes) to the destination rectangle, nearest pixel; negative destination
// sizes mirror. The source rectangle is given from the picture's top-left
// corner (y downwards) whatever the row order of the bits. Returns the number
// of source rows used, 0 on failure.
int StretchDIBits(HDC dest, int x, int y, int width, int height, int sx, int sy, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetStretchBltMode(HDC dc, int mode);     // returns the previous mode, 0 on failure
int GetStretchBltMode(HDC dc);
int SetBkMode(HDC dc, int mode);             // returns the previous mode, 0 on failure
COLORREF SetTextColor(HDC dc, COLORREF colour);  // returns the previous colour
// Fills the rectangle (right and bottom exclusive) with the brush's colour; the
// hollow brush draws nothing.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int GetDeviceCaps(HDC dc, int index);
