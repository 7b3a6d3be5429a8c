#include "platform/sdl/sdl_scale.h"

#include <algorithm>
#include <cstring>

namespace plat::sdl {

namespace {

// ThreadSanitizer instruments the clones' resolver, which the loader runs
// before the sanitizer has started (it crashes the program at load): a build
// under it takes the plain loops.
#if defined(__SANITIZE_THREAD__)
#define PLUMWIK_VECTOR_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLUMWIK_VECTOR_CLONES
#endif
#endif
#ifndef PLUMWIK_VECTOR_CLONES
#define PLUMWIK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif

constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

// out[i] from the planes of two mixed rows, the second weighing weight / 128,
// rounded down once: a loop the compiler turns into vector code, built also
// for processors with 256-bit vectors (about three times as fast) and chosen
// when the program starts.
PLUMWIK_VECTOR_CLONES void MixVertically(const uint16_t* a, const uint16_t* b,
                                                                     uint32_t weight, uint32_t* out, size_t n)
{
    const uint32_t keep = kWeightOne - weight;
    const uint16_t *ar = a, *ag = a + n, *ab = a + 2 * n;
    const uint16_t *br = b, *bg = b + n, *bb = b + 2 * n;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t red = (ar[i] * keep + br[i] * weight) >> (2 * kWeightBits);
        const uint32_t green = (ag[i] * keep + bg[i] * weight) >> (2 * kWeightBits);
        const uint32_t blue = (ab[i] * keep + bb[i] * weight) >> (2 * kWeightBits);
        out[i] = red << 16 | green << 8 | blue;
    }
}

// The planes of one source row mixed horizontally: column i reads pixels
// first[i] and second[i], the second weighing weight[i] / 128.
PLUMWIK_VECTOR_CLONES void MixHorizontally(const uint32_t* row, const int* first,
                                                                       const int* second, const int* weight,
                                                                       uint16_t* planes, size_t n)
{
    uint16_t* red = planes;
    uint16_t* green = planes + n;
    uint16_t* blue = planes + 2 * n;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = row[first[i]], q = row[second[i]];
        const uint32_t w = static_cast<uint32_t>(weight[i]), k = kWeightOne - w;
        red[i] = static_cast<uint16_t>(((p >> 16) & 0xFF) * k + ((q >> 16) & 0xFF) * w);
        green[i] = static_cast<uint16_t>(((p >> 8) & 0xFF) * k + ((q >> 8) & 0xFF) * w);
        blue[i] = static_cast<uint16_t>((p & 0xFF) * k + (q & 0xFF) * w);
    }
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
    // The columns' taps once more, one array per field, for the vector loop.
    m_columnFirst.clear();
    m_columnSecond.clear();
    m_columnWeight.clear();
    for (const Tap& t : m_columns) {
        m_columnFirst.push_back(t.first);
        m_columnSecond.push_back(t.second);
        m_columnWeight.push_back(t.weight);
    }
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
    for (MixedRow& kept : m_mixedRows) kept.sourceRow = -1;   // the source may have changed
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
        // The bilinear sum is exact before its one rounding, so the rows may
        // be mixed across first: each source row's horizontal mix is made
        // once and serves the two or three window rows that read it.
        const uint16_t* a = HorizontalRow(source, sourcePitch, row.first, x0, x1);
        const uint16_t* b = HorizontalRow(source, sourcePitch, row.second, x0, x1);
        MixVertically(a, b, static_cast<uint32_t>(row.weight), out + x0, static_cast<size_t>(x1 - x0));
    }
}

// Source row y mixed horizontally for window columns [x0, x1): red, green
// and blue of each column as three planes of unrounded sums. The two rows of
// the last window row are kept for the next.
const uint16_t* ScreenScaler::HorizontalRow(const uint32_t* source, int sourcePitch, int y, int x0, int x1) const
{
    const size_t count = static_cast<size_t>(x1 - x0);
    for (MixedRow& kept : m_mixedRows)
        if (kept.sourceRow == y && kept.x0 == x0 && kept.x1 == x1) {
            kept.lastUse = ++m_useCount;
            return kept.planes.data();
        }
    MixedRow& slot = m_mixedRows[0].lastUse <= m_mixedRows[1].lastUse ? m_mixedRows[0] : m_mixedRows[1];
    slot.sourceRow = y;
    slot.x0 = x0;
    slot.x1 = x1;
    slot.lastUse = ++m_useCount;
    slot.planes.resize(3 * count);
    MixHorizontally(source + static_cast<size_t>(y) * sourcePitch, m_columnFirst.data() + x0, m_columnSecond.data() + x0,
                    m_columnWeight.data() + x0, slot.planes.data(), count);
    return slot.planes.data();
}

}  // namespace plat::sdl
