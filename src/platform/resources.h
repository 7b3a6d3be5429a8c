// Cursors, icons, bitmaps and sounds from the program's resource table
// (platform/resource_table.h). The program's module is one instance handle
// of our own; resources are looked up by name, or by number for the icon.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2


// The instance of the program's own module; GetModuleHandleA(null) gives it.
HMODULE GetModuleHandleA(LPCSTR moduleName);

// IMAGE_CURSOR: a cursor for SetCursor, released with DestroyCursor.
// IMAGE_BITMAP: a bitmap (cast the result to HBITMAP), released with DeleteObject.
// Null when the resource is missing or damaged. Sizes and flags are ignored:
// every resource is used at its own size.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);

namespace plat {

HINSTANCE ProgramInstance();

// The bytes of a "WAVE" resource (a RIFF WAVE image), for the sound player.
// False when there is none of that name.
bool FindWaveResource(HINSTANCE instance, LPCSTR name, const uint8_t** data, size_t* size);

// A cursor or icon resource decoded; pixels point into the resource itself.
struct CursorPixels {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    const uint8_t* argb = nullptr;   // width * height little-endian 0xAARRGGBB, top row first
};

// Checks and decodes "PWC1" (cursor) or "PWI1" (icon) data.
bool DecodeCursorResource(const uint8_t* data, size_t size, bool icon, CursorPixels* out);

}  // namespace plat
