// Screenshots as PNG files: the 24-bit surface written as 8-bit RGB, and a
// reader that gives the pixels back (used to check screenshots).
#pragma once

#include "platform/backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace runner {

bool WritePng(const std::string& path, const plat::Surface& surface);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;   // top row first, 3 bytes a pixel: red, green, blue

    // Packed red | green << 8 | blue << 16, like the program's colour values.
    uint32_t Pixel(int x, int y) const;
};

// Reads any 8-bit PNG (palette, grey and alpha are expanded or dropped).
// False for a missing or damaged file or one larger than 16384 pixels a side.
bool ReadPng(const std::string& path, RgbImage* out);

}  // namespace runner
