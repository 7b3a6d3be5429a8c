// The program's resources (cursors, bitmaps, the icon, sound effects) are
// generated at build time and compiled into the program as one table, which
// the program registers at start. Tests register small tables of their own.
//
// Data formats, all little-endian:
// - "BITMAP": a packed DIB: the 40-byte BITMAPINFOHEADER (biBitCount 24,
//   biCompression 0, positive biHeight), then the pixel rows, bottom row
//   first, each padded to 4 bytes.
// - "CURSOR" and "ICON": "PWC1" (cursor) or "PWI1" (icon), then uint16 width,
//   uint16 height, uint16 hot spot x, uint16 hot spot y (0 for icons), then
//   width * height uint32 pixels 0xAARRGGBB, top row first, not premultiplied.
// - "WAVE": a complete RIFF WAVE file image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

struct ResourceEntry {
    const char* type;        // "BITMAP", "CURSOR", "ICON", "WAVE"
    const char* name;        // "HandCursor", ...; null for resources known by number
    int id;                  // the number for resources known by number (icon group 100), else 0
    const uint8_t* data;
    size_t size;
};

// Adds a table (kept by reference; it must outlive its use). Later tables win
// over earlier ones for the same type and name.
void RegisterResources(const ResourceEntry* table, size_t count);
void ClearResources();

// Finds by type and name, or by type and number when name is null.
const ResourceEntry* FindResourceEntry(const char* type, const char* name, int id);

}  // namespace plat

// Defined by the generated resource sources linked into the program and the
// headless runner: registers the program's own resources.
void RegisterProgramResources();
