// The screen image scaled into the letterbox by the processor, for the
// window surface of a machine without a graphics card.
//
// Every window pixel is a function of its own position and the screen image
// alone, never of the rectangle being drawn: a changed rectangle scaled by
// itself gives exactly the pixels a scaling of the whole image gives there.
// Smoothing is bilinear on the same sampling grid as SDL's own linear
// stretch (pixel centres aligned, 7-bit weights, one rounding at the end),
// nearest-pixel otherwise.
#pragma once

#include "platform/sdl/sdl_mapping.h"

#include <cstdint>
#include <vector>

namespace plat::sdl {

class ScreenScaler {
public:
    // Tables for a sourceWidth by sourceHeight image shown as width by height.
    void Configure(int sourceWidth, int sourceHeight, int width, int height, bool smooth);
    bool ConfiguredFor(int sourceWidth, int sourceHeight, int width, int height, bool smooth) const;
    int Width() const { return static_cast<int>(m_columns.size()); }
    int Height() const { return static_cast<int>(m_rows.size()); }

    // The destination pixels that read any source pixel of [left, right) x
    // [top, bottom): what must be drawn again when those source pixels change.
    Rect2 Reach(int left, int top, int right, int bottom) const;

    // Draws the destination pixels of area (clipped to the destination).
    // Pixels are 32-bit 0x00RRGGBB, rows top first; pitches are in pixels.
    void Scale(const uint32_t* source, int sourcePitch, uint32_t* target, int targetPitch, Rect2 area) const;

private:
    // Destination pixel i reads source pixels first and second (the same one
    // at an edge), second weighing weight / 128.
    struct Tap {
        int first = 0;
        int second = 0;
        int weight = 0;
        bool operator==(const Tap& o) const { return first == o.first && second == o.second && weight == o.weight; }
    };
    static std::vector<Tap> Taps(int sourceSize, int size, bool smooth);
    static void Span(const std::vector<Tap>& taps, int from, int to, int* first, int* last);

    std::vector<Tap> m_columns;
    std::vector<Tap> m_rows;
    std::vector<int> m_columnFirst, m_columnSecond, m_columnWeight;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    bool m_smooth = false;
    const uint16_t* HorizontalRow(const uint32_t* source, int sourcePitch, int y, int x0, int x1) const;

    // Source rows mixed horizontally, unrounded: each channel the sum of two
    // 8-bit values weighted by two weights adding up to 128.
    struct MixedRow {
        int sourceRow = -1;
        int x0 = 0, x1 = 0;
        uint64_t lastUse = 0;
        std::vector<uint16_t> planes;   // red, green, blue planes of x1 - x0 each
    };
    mutable MixedRow m_mixedRows[2];
    mutable uint64_t m_useCount = 0;
};

}  // namespace plat::sdl
