// Builds bitmap data files ("Q3" mark, file header, info header, colour
// table, pixel rows) in memory, including damaged ones for the readers' tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct Q3Spec {
    char mark[2] = {'Q', '3'};
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t infoSize = 40;
    int64_t pixelOffset = -1;             // -1: right after the header and colour table
    std::vector<uint32_t> colourTable;    // 0x00RRGGBB entries, written as blue, green, red, 0
    std::vector<uint8_t> pixels;          // the rows exactly as stored
};

inline void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline std::vector<uint8_t> BuildQ3(const Q3Spec& spec)
{
    std::vector<uint8_t> out;
    const uint32_t offset = spec.pixelOffset >= 0 ? static_cast<uint32_t>(spec.pixelOffset)
                                                  : 54u + 4u * static_cast<uint32_t>(spec.colourTable.size());
    out.push_back(static_cast<uint8_t>(spec.mark[0]));
    out.push_back(static_cast<uint8_t>(spec.mark[1]));
    PutLE(out, 0, 4);           // file size: not read
    PutLE(out, 0, 4);           // reserved
    PutLE(out, offset, 4);
    PutLE(out, spec.infoSize, 4);
    PutLE(out, static_cast<uint32_t>(spec.width), 4);
    PutLE(out, static_cast<uint32_t>(spec.height), 4);
    PutLE(out, 1, 2);
    PutLE(out, spec.bitCount, 2);
    PutLE(out, spec.compression, 4);
    PutLE(out, 0, 4);           // image size
    PutLE(out, 2835, 4);        // pixels per metre, x and y
    PutLE(out, 2835, 4);
    PutLE(out, spec.colourTable.size(), 4);
    PutLE(out, 0, 4);
    for (uint32_t c : spec.colourTable) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(0);
    }
    out.insert(out.end(), spec.pixels.begin(), spec.pixels.end());
    return out;
}

inline int Stride24(int width)
{
    return (3 * width + 3) & ~3;
}

// 24-bit rows, bottom row first, from a function of (x, y from the top)
// giving packed red | green << 8 | blue << 16.
inline std::vector<uint8_t> Rows24(int width, int height, const std::function<uint32_t(int, int)>& packed)
{
    const int stride = Stride24(width);
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * height, 0xCD);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t v = packed(x, y);
            row[3 * x] = static_cast<uint8_t>(v >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(v);
        }
    }
    return rows;
}

inline Q3Spec Picture24(int width, int height, const std::function<uint32_t(int, int)>& packed)
{
    Q3Spec spec;
    spec.width = width;
    spec.height = height;
    spec.pixels = Rows24(width, height, packed);
    return spec;
}

// A recognisable colour for every pixel.
inline uint32_t Pattern(int x, int y)
{
    return static_cast<uint32_t>((x * 37 + 11) & 0xFF) | static_cast<uint32_t>((y * 53 + 7) & 0xFF) << 8 |
           static_cast<uint32_t>((x * 7 + y * 3) & 0xFF) << 16;
}

}  // namespace testsupport
