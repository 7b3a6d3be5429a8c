#include "platform/sdl/sdl_scale.h"

#include <algorithm>
#include <cstring>

namespace plat::sdl {

namespace {

constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

inline MixedPixel MixRows(uint32_t upper, uint32_t lower, uint32_t weight)
{
    const uint32_t keep = kWeightOne - weight;
    return MixedPixel{static_cast<uint16_t>(((upper >> 16) & 0xFF) * keep + ((lower >> 16) & 0xFF) * weight),
                 static_cast<uint16_t>(((upper >> 8) & 0xFF) * keep + ((lower >> 8) & 0xFF) * weight),
                 static_cast<uint16_t>((upper & 0xFF) * keep + (lower & 0xFF) * weight)};
}

// Two mixed columns mixed again and rounded down once, as SDL's stretch does.
inline uint32_t MixColumns(const MixedPixel& a, const MixedPixel& b, uint32_t weight)
{
    const uint32_t keep = kWeightOne - weight;
    const uint32_t red = (a.red * keep + b.red * weight) >> (2 * kWeightBits);
    const uint32_t green = (a.green * keep + b.green * weight) >> (2 * kWeightBits);
    const uint32_t blue = (a.blue * keep + b.blue * weight) >> (2 * kWeightBits);
    return red << 16 | green << 8 | blue;
}

}  // namespace

std::vector<ScreenScaler::Tap> ScreenScaler::Taps(int sourceSize, int size, bool smooth)
{
    std::vector<Tap> taps(static_cast<size_t>(std::max(size, 0)));
    if (sourceSize <= 0 || size <= 0) return taps;
    if (!smooth) {
        // The pixel the pointer mapping takes for this window pixel.
        for (int i = 0; i < size; ++i) {
            const int s = static_cast<int>(static_cast<long long>(i) * sourceSize / size);
            taps[i] = Tap{s, s, 0};
        }
        return taps;
    }
    // 16.16 fixed point: destination pixel centres on the source grid.
    const long long step = (static_cast<long long>(sourceSize) << 16) / size;
    // One unit past the centre, as SDL's stretch places its samples.
    const long long start = (static_cast<long long>(1 << 15) * sourceSize) / size - (1 << 15) + 1;
    for (int i = 0; i < size; ++i) {
        const long long position = start + i * step;
        Tap tap;
        if (position > 0) {
            tap.first = static_cast<int>(position >> 16);
            tap.weight = static_cast<int>((position >> (16 - kWeightBits)) & (kWeightOne - 1));
        }
        if (tap.first >= sourceSize - 1) {
            tap.first = sourceSize - 1;
            tap.weight = 0;
        }
        tap.second = tap.weight ? tap.first + 1 : tap.first;
        taps[i] = tap;
    }
    return taps;
}

void ScreenScaler::Configure(int sourceWidth, int sourceHeight, int width, int height, bool smooth)
{
    m_sourceWidth = sourceWidth;
    m_sourceHeight = sourceHeight;
    m_smooth = smooth;
    m_columns = Taps(sourceWidth, width, smooth);
    m_rows = Taps(sourceHeight, height, smooth);
    m_blended.assign(static_cast<size_t>(std::max(sourceWidth, 0)), MixedPixel{0, 0, 0});
}

bool ScreenScaler::ConfiguredFor(int sourceWidth, int sourceHeight, int width, int height, bool smooth) const
{
    return m_sourceWidth == sourceWidth && m_sourceHeight == sourceHeight && Width() == width && Height() == height &&
           m_smooth == smooth;
}

// The destination pixels [first, last) whose taps touch source pixels
// [from, to). Both tap ends grow with the destination index, so the span is
// found by two binary searches.
void ScreenScaler::Span(const std::vector<Tap>& taps, int from, int to, int* first, int* last)
{
    auto begin = std::partition_point(taps.begin(), taps.end(), [from](const Tap& t) { return t.second < from; });
    auto end = std::partition_point(begin, taps.end(), [to](const Tap& t) { return t.first < to; });
    *first = static_cast<int>(begin - taps.begin());
    *last = static_cast<int>(end - taps.begin());
}

Rect2 ScreenScaler::Reach(int left, int top, int right, int bottom) const
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_sourceWidth);
    bottom = std::min(bottom, m_sourceHeight);
    if (left >= right || top >= bottom) return Rect2{};
    int x0, x1, y0, y1;
    Span(m_columns, left, right, &x0, &x1);
    Span(m_rows, top, bottom, &y0, &y1);
    if (x0 >= x1 || y0 >= y1) return Rect2{};
    return Rect2{x0, y0, x1 - x0, y1 - y0};
}

void ScreenScaler::Scale(const uint32_t* source, int sourcePitch, uint32_t* target, int targetPitch, Rect2 area) const
{
    const int x0 = std::max(area.x, 0);
    const int y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.width, Width());
    const int y1 = std::min(area.y + area.height, Height());
    if (x0 >= x1 || y0 >= y1 || !source || !target) return;
    const Tap* columns = m_columns.data();
    // The source columns this area reads, for the vertical blend.
    const int c0 = columns[x0].first;
    const int c1 = columns[x1 - 1].second + 1;
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    for (int y = y0; y < y1; ++y) {
        uint32_t* out = target + static_cast<size_t>(y) * targetPitch;
        const Tap& row = m_rows[y];
        // Rows that read the same source rows alike are the same: copied.
        if (y > y0 && row == m_rows[y - 1]) {
            std::memcpy(out + x0, out - targetPitch + x0, rowBytes);
            continue;
        }
        const uint32_t* upper = source + static_cast<size_t>(row.first) * sourcePitch;
        if (!m_smooth) {
            for (int x = x0; x < x1; ++x) out[x] = upper[columns[x].first];
            continue;
        }
        const uint32_t* lower = source + static_cast<size_t>(row.second) * sourcePitch;
        MixedPixel* mixed = m_blended.data();
        for (int c = c0; c < c1; ++c) mixed[c] = MixRows(upper[c], lower[c], static_cast<uint32_t>(row.weight));
        for (int x = x0; x < x1; ++x) {
            const Tap& t = columns[x];
            out[x] = MixColumns(mixed[t.first], mixed[t.second], static_cast<uint32_t>(t.weight));
        }
    }
}

}  // namespace plat::sdl
