#include "imaging/dib.h"

#include "diagnostics/log.h"
#include "imaging/file.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>

namespace {

struct Run {
    uint16_t start;   // first opaque pixel of the run
    uint16_t length;  // pixels; widths are capped well below 65536
    uint32_t offset;  // byte offset of its pixels in the packed pixels
};

// The picture's own size, from its header: what its pixel rows are laid out
// by. The copies read it directly rather than through the overridable
// Width and Height, once per copy of every sprite of every redraw.
inline int PictureWidth(const BITMAPINFO* info)
{
    return info ? info->bmiHeader.biWidth : 0;
}

inline int PictureHeight(const BITMAPINFO* info)
{
    return info ? info->bmiHeader.biHeight : 0;
}

inline DWORD PackPixel(const BYTE* p)
{
    return static_cast<DWORD>(p[2]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[0]) << 16;
}

// Copies n bytes (a multiple of 3, at least 3) without touching a byte past
// either end: short runs with two overlapping fixed-size moves, long runs
// with 16-byte moves and an overlapping tail. Runs are mostly short or
// medium, where a library call costs more than the copy.
inline void CopyRun(BYTE* dst, const BYTE* src, size_t n)
{
    if (n <= 16) {
        if (n >= 8) {
            uint64_t a, b;
            std::memcpy(&a, src, 8);
            std::memcpy(&b, src + n - 8, 8);
            std::memcpy(dst, &a, 8);
            std::memcpy(dst + n - 8, &b, 8);
        } else if (n >= 4) {
            uint32_t a, b;
            std::memcpy(&a, src, 4);
            std::memcpy(&b, src + n - 4, 4);
            std::memcpy(dst, &a, 4);
            std::memcpy(dst + n - 4, &b, 4);
        } else {
            uint16_t a;
            std::memcpy(&a, src, 2);
            std::memcpy(dst, &a, 2);
            dst[2] = src[2];
        }
        return;
    }
    if (n > 64) {
        std::memcpy(dst, src, n);
        return;
    }
    struct Block {
        uint64_t a, b;
    };
    const BYTE* tailSrc = src + n - 16;
    BYTE* tailDst = dst + n - 16;
    Block tail;
    std::memcpy(&tail, tailSrc, 16);
    while (src < tailSrc) {
        Block block;
        std::memcpy(&block, src, 16);
        std::memcpy(dst, &block, 16);
        src += 16;
        dst += 16;
    }
    std::memcpy(tailDst, &tail, 16);
}

// The same copy with 32-byte moves, for processors that have them: long
// opaque runs are most of a sticker, and a library call per run costs about
// as much as the copy itself.
__attribute__((target("avx2"))) inline void CopyRunWide(BYTE* dst, const BYTE* src, size_t n)
{
    if (n <= 32) {
        CopyRun(dst, src, n);
        return;
    }
    if (n <= 64) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + n - 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 32), b);
        return;
    }
    if (n > 2048) {
        std::memcpy(dst, src, n);
        return;
    }
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + n - 32));
    BYTE* tailDst = dst + n - 32;
    const BYTE* last = src + n - 32;
    while (src + 32 < last) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32), b);
        src += 64;
        dst += 64;
    }
    if (src < last) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(tailDst), tail);
}

// The same copy with 64-byte moves and a masked last move, for processors
// with AVX-512: a run of up to 64 bytes is one load and one store, with no
// branching on its length.
__attribute__((target("avx512f,avx512bw"))) inline void CopyRunMasked(BYTE* dst, const BYTE* src, size_t n)
{
    if (n <= 64) {
        const __mmask64 mask = ~0ULL >> (64 - n);
        _mm512_mask_storeu_epi8(dst, mask, _mm512_maskz_loadu_epi8(mask, src));
        return;
    }
    const __m512i tail = _mm512_loadu_si512(src + n - 64);
    BYTE* tailDst = dst + n - 64;
    const BYTE* last = src + n - 64;
    while (src < last) {
        _mm512_storeu_si512(dst, _mm512_loadu_si512(src));
        src += 64;
        dst += 64;
    }
    _mm512_storeu_si512(tailDst, tail);
}

// A cut copy starts reading at a new place in every row, where the
// processor cannot guess the next one: the rows kPrefetchRows further up are
// asked for ahead (their runs' pixels inside the cut, and the target row).
constexpr int kPrefetchRows = 3;

inline void PrefetchRow(const Run* runs, const uint32_t* rowStart, const BYTE* packed, const BYTE* dst, size_t dstStride,
                        int y, int sx, int sxEnd, ptrdiff_t shift)
{
    const int ahead = y + kPrefetchRows;
    const BYTE* target = dst + kPrefetchRows * dstStride;
    for (const Run* run = runs + rowStart[ahead], *end = runs + rowStart[ahead + 1]; run < end; ++run) {
        const int from = std::max<int>(run->start, sx);
        const int to = std::min<int>(run->start + run->length, sxEnd);
        if (to <= from) continue;
        const BYTE* source = packed + run->offset + 3 * static_cast<size_t>(from - run->start);
        for (size_t line = 0; line < 3 * static_cast<size_t>(to - from); line += 64) {
            __builtin_prefetch(source + line);
            __builtin_prefetch(target + 3 * (from + shift) + line, 1);
        }
    }
}

// The row loops, once per copy routine: a copy routine for a specific
// processor only inlines into a function built for the same processor.
// Runs and their pixels are kept in memory order, the bottom row first, and
// each run's pixels lie packed one after the other, so a copy reads only
// opaque pixels, in one stream upwards through memory. Rows are counted in
// that order too (memory row 0 is the picture's bottom row): the copy goes
// from memory row firstRow upwards; dst is the target's bottom row of the
// copy at column 0.
//
// Whole rows: every run of each row as it stands; shift is the target column
// of source column 0.
//
// Cut rows (a sprite partly inside the redrawn area): each row's runs from the
// first one that reaches sx, trimmed to the columns [sx, sxEnd).
#define PLUMWIK_ROW_COPIERS(Suffix, Target, Copy)                                                                    \
    Target void CopyRows##Suffix(const Run* runs, const uint32_t* rowStart, const BYTE* packed, BYTE* dst,            \
                                 size_t dstStride, int firstRow, int rows, ptrdiff_t shift)                         \
    {                                                                                                               \
        for (int row = 0; row < rows; ++row, dst += dstStride) {                                                    \
            const int y = firstRow + row;                                                                           \
            const Run* end = runs + rowStart[y + 1];                                                                \
            for (const Run* run = runs + rowStart[y]; run < end; ++run)                                             \
                Copy(dst + 3 * (run->start + shift), packed + run->offset, 3 * static_cast<size_t>(run->length));   \
        }                                                                                                           \
    }                                                                                                               \
    Target void CopyCutRows##Suffix(const Run* runs, const uint32_t* rowStart, const BYTE* packed, BYTE* dst,         \
                                    size_t dstStride, int firstRow, int rows, int sx, int sxEnd, ptrdiff_t shift)    \
    {                                                                                                               \
        for (int row = 0; row < rows; ++row, dst += dstStride) {                                                    \
            const int y = firstRow + row;                                                                           \
            const Run* run = runs + rowStart[y];                                                                    \
            const Run* end = runs + rowStart[y + 1];                                                                \
            if (row + kPrefetchRows < rows) PrefetchRow(runs, rowStart, packed, dst, dstStride, y, sx, sxEnd, shift); \
            if (sx > 0 && end - run > 8)                                                                            \
                run = std::lower_bound(run, end, sx, [](const Run& r, int x) { return r.start + r.length <= x; });  \
            for (; run < end; ++run) {                                                                              \
                if (run->start >= sxEnd) break;                                                                     \
                const int from = std::max<int>(run->start, sx);                                                     \
                const int to = std::min<int>(run->start + run->length, sxEnd);                                      \
                if (to <= from) continue;                                                                           \
                Copy(dst + 3 * (from + shift), packed + run->offset + 3 * static_cast<size_t>(from - run->start),    \
                     3 * static_cast<size_t>(to - from));                                                           \
            }                                                                                                       \
        }                                                                                                           \
    }

// Whole blocks of rows (an opaque copy between two pictures).
#define PLUMWIK_BLOCK_COPIER(Suffix, Target, Copy)                                                                   \
    Target void CopyBlock##Suffix(const BYTE* src, size_t srcStride, BYTE* dst, size_t dstStride, size_t rowBytes,   \
                                  int rows)                                                                         \
    {                                                                                                               \
        for (int row = 0; row < rows; ++row, src += srcStride, dst += dstStride) Copy(dst, src, rowBytes);         \
    }

PLUMWIK_BLOCK_COPIER(Plain, , CopyRun)
PLUMWIK_BLOCK_COPIER(Wide, __attribute__((target("avx2"))), CopyRunWide)
PLUMWIK_BLOCK_COPIER(Masked, __attribute__((target("avx512f,avx512bw"))), CopyRunMasked)
#undef PLUMWIK_BLOCK_COPIER

PLUMWIK_ROW_COPIERS(Plain, , CopyRun)
PLUMWIK_ROW_COPIERS(Wide, __attribute__((target("avx2"))), CopyRunWide)
PLUMWIK_ROW_COPIERS(Masked, __attribute__((target("avx512f,avx512bw"))), CopyRunMasked)
#undef PLUMWIK_ROW_COPIERS

using CopyRowsFn = void (*)(const Run*, const uint32_t*, const BYTE*, BYTE*, size_t, int, int, ptrdiff_t);
using CopyCutRowsFn = void (*)(const Run*, const uint32_t*, const BYTE*, BYTE*, size_t, int, int, int, int, ptrdiff_t);
using CopyBlockFn = void (*)(const BYTE*, size_t, BYTE*, size_t, size_t, int);

struct RowCopiers {
    CopyRowsFn whole;
    CopyCutRowsFn cut;
    CopyBlockFn block;
};

constexpr RowCopiers kMaskedCopiers{&CopyRowsMasked, &CopyCutRowsMasked, &CopyBlockMasked};
constexpr RowCopiers kWideCopiers{&CopyRowsWide, &CopyCutRowsWide, &CopyBlockWide};
constexpr RowCopiers kPlainCopiers{&CopyRowsPlain, &CopyCutRowsPlain, &CopyBlockPlain};

bool HasMaskedMoves()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

bool HasWideMoves()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

RowCopiers BestCopiers()
{
    return HasMaskedMoves() ? kMaskedCopiers : HasWideMoves() ? kWideCopiers : kPlainCopiers;
}

// Chosen on first use, so a copy made during another file's static set-up works too.
RowCopiers& Copiers()
{
    static RowCopiers chosen = BestCopiers();
    return chosen;
}

BITMAPINFO* NewInfoBlock()
{
    auto* info = new (std::nothrow) BITMAPINFO;
    if (info) std::memset(info, 0, sizeof *info);
    return info;
}

}  // namespace

// Per row of the picture (in memory order, the bottom row first), the runs of
// pixels other than the key, and their pixels packed in the order the runs
// come; the mirrored cache holds them as the rows read right to left, so a
// mirrored copy is a plain copy with the same source columns. Never changed
// once made, so pictures with the same pixels share one (a sticker placed
// many times on the page).
struct CDIB::CopyCache {
    DWORD key = NO_KEY;
    std::vector<uint32_t> rowStart;   // height + 1 indices into runs, by memory row
    std::vector<Run> runs;
    std::vector<BYTE> packed;

    size_t Hash() const
    {
        auto bytes = [](const auto& v) {
            return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(v.data()), v.size() * sizeof v[0]));
        };
        return bytes(packed) ^ (bytes(runs) * 31) ^ (bytes(rowStart) * 131) ^ key;
    }
    bool SameAs(const CopyCache& other) const
    {
        auto same = [](const auto& a, const auto& b) {
            return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
        };
        return key == other.key && same(rowStart, other.rowStart) && same(runs, other.runs) && same(packed, other.packed);
    }
};

CDIB::CDIB(int width, int height)
{
    // Never empty: an unusable size falls back to the smallest picture.
    if (!Create(width, height)) Create(1, 1);
}

CDIB::~CDIB()
{
    FreePicture();
}

void CDIB::FreePicture()
{
    delete m_pInfo;
    if (m_bOwnsPixels) delete[] m_pPixels;
    m_pInfo = nullptr;
    m_pPixels = nullptr;
    m_nByteCount = 0;
    m_bOwnsPixels = false;
    PixelsChanged();
}

void CDIB::ReplacePicture(BITMAPINFO* info, BYTE* pixels, DWORD byteCount, bool owns)
{
    FreePicture();
    m_pInfo = info;
    m_pPixels = pixels;
    m_nByteCount = byteCount;
    m_bOwnsPixels = owns;
}

void CDIB::PixelsChanged() const
{
    m_pCache.reset();
    m_pMirrorCache.reset();
    m_mirroredPicture.clear();
    m_mirroredPicture.shrink_to_fit();
}

RECT CDIB::GetRect() const
{
    return RECT{0, 0, Width(), Height()};
}

int CDIB::StrideFor(int width)
{
    return (3 * width + 3) & ~3;
}

int CDIB::Stride() const
{
    return StrideFor(Width());
}

BYTE* CDIB::MutableBits()
{
    PixelsChanged();
    return m_pPixels;
}

bool CDIB::Create(int width, int height)
{
    // The old picture is kept until the new one is complete, so a failure
    // leaves a usable image behind.
    if (!IsImageSize(width, height)) return false;
    const uint64_t bytes = static_cast<uint64_t>(StrideFor(width)) * static_cast<uint64_t>(height);
    BITMAPINFO* info = NewInfoBlock();
    if (!info) return false;
    BYTE* pixels = new (std::nothrow) BYTE[bytes];
    if (!pixels) {
        delete info;
        return false;
    }
    info->bmiHeader.biSize = kInfoHeaderBytes;
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 24;
    const DWORD colourEntry = 0x00FF0000u;   // meaningless for 24 bits, kept as the header has always had it
    std::memcpy(&info->bmiColors[0], &colourEntry, 4);
    ReplacePicture(info, pixels, static_cast<DWORD>(bytes), true);
    return true;
}

bool CDIB::Attach(const BITMAPINFO* source, void* pixels)
{
    if (!source || !pixels) return false;
    if (!IsImageSize(source->bmiHeader.biWidth, source->bmiHeader.biHeight)) return false;
    BITMAPINFO* info = NewInfoBlock();
    if (!info) return false;
    std::memcpy(info, source, sizeof(BITMAPINFO));
    const uint64_t bytes = static_cast<uint64_t>(StrideFor(info->bmiHeader.biWidth)) * info->bmiHeader.biHeight;
    ReplacePicture(info, static_cast<BYTE*>(pixels), static_cast<DWORD>(bytes), false);
    return true;
}

bool CDIB::Load(CFile& file)
{
    BITMAPFILEHEADER fileHeader{};
    DWORD got = 0;
    file.Read(&fileHeader, kFileHeaderBytes, &got);
    if (got < kFileHeaderBytes || fileHeader.bfType != kDataFileMark) {
        WriteLog("Not a bitmap file");
        return false;
    }
    BITMAPINFOHEADER header{};
    got = 0;
    file.Read(&header, kInfoHeaderBytes, &got);
    if (got < kInfoHeaderBytes) {
        WriteLog("CDIB::Load: Bad header read.");
        return false;
    }
    // The pictures are 24-bit, uncompressed, bottom-up, their rows right after
    // a 40-byte info header; anything else would be read as garbage, and
    // absurd sizes must not reach the allocator.
    if (!IsImageHeader(fileHeader, header)) {
        WriteLog("CDIB::Load: Unsupported picture header.");
        return false;
    }
    const uint64_t bytes = ImageBytes(header);
    const LONG position = file.Tell();
    const uint64_t available =
        position >= 0 && static_cast<uint64_t>(position) <= file.GetLength() ? file.GetLength() - static_cast<uint64_t>(position) : 0;
    if (bytes > available) {
        WriteLog("CDIB::Load: Picture data beyond the end of the file.");
        return false;
    }
    BITMAPINFO* info = NewInfoBlock();
    BYTE* pixels = info ? new (std::nothrow) BYTE[bytes] : nullptr;
    if (!pixels) {
        delete info;
        return false;
    }
    got = 0;
    file.Read(pixels, static_cast<DWORD>(bytes), &got);
    if (got < bytes) {
        delete info;
        delete[] pixels;
        WriteLog("CDIB::Load: Bad picture data read.");
        return false;
    }
    std::memcpy(&info->bmiHeader, &header, kInfoHeaderBytes);
    ReplacePicture(info, pixels, static_cast<DWORD>(bytes), true);
    PrepareCopies();
    return true;
}

// A loaded picture is mostly a sticker, drawn keyed (and, flipped, mirrored)
// right away: its copy caches are made here rather than in the first redraw.
void CDIB::PrepareCopies() const
{
    KeyedRuns(kTransparentKey, false);
    KeyedRuns(kTransparentKey, true);
}

bool CDIB::Load(const char* name)
{
    CFileManager file(true);
    if (!file.OpenRead(name)) {
        WriteLog("Failed to open file");
        return false;
    }
    bool loaded = Load(file);
    file.Close();
    if (!loaded) WriteLog("Failed to load file");
    return loaded;
}

const BYTE* CDIB::PixelAddress(int x, int y) const
{
    const int width = Width();
    const int height = Height();
    if (!m_pPixels || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return m_pPixels + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(StrideFor(width)) + 3 * static_cast<size_t>(x);
}

BYTE* CDIB::PixelAddress(int x, int y)
{
    PixelsChanged();
    return const_cast<BYTE*>(static_cast<const CDIB*>(this)->PixelAddress(x, y));
}

const BYTE* CDIB::MirroredPixelAddress(int x, int y) const
{
    if (x < 0 || x >= Width()) return nullptr;
    return PixelAddress(Width() - 1 - x, y);
}

BYTE* CDIB::MirroredPixelAddress(int x, int y)
{
    PixelsChanged();
    return const_cast<BYTE*>(static_cast<const CDIB*>(this)->MirroredPixelAddress(x, y));
}

namespace {

// The packed value of the pixel at p; null (outside the picture) gives 0 and a log line.
bool ReadPixel(const BYTE* p, DWORD* value)
{
    if (!p) {
        if (value) *value = 0;
        WriteLog("Out of range pixel coords");
        return false;
    }
    if (value) *value = PackPixel(p);
    return true;
}

}  // namespace

bool CDIB::GetPixel(int x, int y, DWORD* value) const
{
    return ReadPixel(PixelAddress(x, y), value);
}

bool CDIB::GetMirroredPixel(int x, int y, DWORD* value) const
{
    return ReadPixel(MirroredPixelAddress(x, y), value);
}

const BYTE* CDIB::MirroredPicture() const
{
    // Pixels we do not own (a DIB section) may change behind our back: no copy.
    if (!m_bOwnsPixels || !m_pPixels) return nullptr;
    if (!m_mirroredPicture.empty()) return m_mirroredPicture.data();
    try {
        const int width = PictureWidth(m_pInfo);
        const int height = PictureHeight(m_pInfo);
        const size_t stride = static_cast<size_t>(StrideFor(width));
        m_mirroredPicture.resize(stride * static_cast<size_t>(height));
        for (int row = 0; row < height; ++row) {
            const BYTE* src = m_pPixels + row * stride;
            BYTE* dst = m_mirroredPicture.data() + row * stride;
            for (int x = 0; x < width; ++x) std::memcpy(dst + 3 * x, src + 3 * (width - 1 - x), 3);
        }
        return m_mirroredPicture.data();
    } catch (const std::bad_alloc&) {
        m_mirroredPicture.clear();
        return nullptr;
    }
}

const CDIB::CopyCache* CDIB::KeyedRuns(DWORD key, bool mirrored) const
{
    // Pixels we do not own (a DIB section) may change behind our back: no cache.
    if (!m_bOwnsPixels || !m_pPixels || key == NO_KEY) return nullptr;
    auto& slot = mirrored ? m_pMirrorCache : m_pCache;
    if (slot && slot->key == key) return slot.get();
    try {
        const int width = PictureWidth(m_pInfo);
        const int height = PictureHeight(m_pInfo);
        const size_t stride = static_cast<size_t>(StrideFor(width));
        auto built = std::make_unique<CopyCache>();
        built->rowStart.assign(static_cast<size_t>(height) + 1, 0);
        for (int y = 0; y < height; ++y) {
            built->rowStart[y] = static_cast<uint32_t>(built->runs.size());
            const BYTE* row = m_pPixels + static_cast<size_t>(y) * stride;
            auto at = [&](int x) { return row + 3 * (mirrored ? width - 1 - x : x); };
            int x = 0;
            while (x < width) {
                while (x < width && PackPixel(at(x)) == key) ++x;
                const int start = x;
                while (x < width && PackPixel(at(x)) != key) ++x;
                if (x == start) continue;
                built->runs.push_back(Run{static_cast<uint16_t>(start), static_cast<uint16_t>(x - start),
                                          static_cast<uint32_t>(built->packed.size())});
                if (mirrored) {
                    for (int i = start; i < x; ++i) built->packed.insert(built->packed.end(), at(i), at(i) + 3);
                } else {
                    built->packed.insert(built->packed.end(), at(start), at(x));
                }
            }
        }
        built->rowStart[height] = static_cast<uint32_t>(built->runs.size());
        built->runs.shrink_to_fit();
        built->packed.shrink_to_fit();
        built->key = key;
        slot = ShareCache(std::move(built));
        return slot.get();
    } catch (const std::bad_alloc&) {
        slot.reset();
        return nullptr;
    }
}

std::shared_ptr<const CDIB::CopyCache> CDIB::ShareCache(std::unique_ptr<CopyCache> built)
{
    // Entries of caches nobody uses any more are swept out as the table grows.
    struct Registry {
        std::mutex lock;
        std::unordered_multimap<size_t, std::weak_ptr<const CopyCache>> byHash;
        size_t sweepAt = 64;
    };
    // Never destroyed: pictures released by other globals after main still find it.
    static Registry* registry = new Registry;
    const size_t hash = built->Hash();
    std::lock_guard<std::mutex> hold(registry->lock);
    const auto [first, last] = registry->byHash.equal_range(hash);
    for (auto entry = first; entry != last; ++entry)
        if (auto existing = entry->second.lock(); existing && existing->SameAs(*built)) return existing;
    std::shared_ptr<const CopyCache> shared(std::move(built));
    registry->byHash.emplace(hash, shared);
    if (registry->byHash.size() >= registry->sweepAt) {
        std::erase_if(registry->byHash, [](const auto& entry) { return entry.second.expired(); });
        registry->sweepAt = std::max<size_t>(64, 2 * registry->byHash.size());
    }
    return shared;
}

namespace {

struct BlitGeometry {
    int tx, ty, width, height, sx, sy;
};

// Trims the copy to what lies inside both pictures, keeping the pairing of
// target column tx + i with source column sx + i (read mirrored or not).
bool ClipBlit(BlitGeometry& g, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    if (g.width <= 0 || g.height <= 0) return false;
    int64_t i0 = std::max<int64_t>({0, -static_cast<int64_t>(g.sx), -static_cast<int64_t>(g.tx)});
    int64_t i1 = std::min<int64_t>({g.width, static_cast<int64_t>(sourceWidth) - g.sx, static_cast<int64_t>(targetWidth) - g.tx});
    int64_t j0 = std::max<int64_t>({0, -static_cast<int64_t>(g.sy), -static_cast<int64_t>(g.ty)});
    int64_t j1 = std::min<int64_t>({g.height, static_cast<int64_t>(sourceHeight) - g.sy, static_cast<int64_t>(targetHeight) - g.ty});
    if (i0 >= i1 || j0 >= j1) return false;
    g.sx += static_cast<int>(i0);
    g.tx += static_cast<int>(i0);
    g.width = static_cast<int>(i1 - i0);
    g.sy += static_cast<int>(j0);
    g.ty += static_cast<int>(j0);
    g.height = static_cast<int>(j1 - j0);
    return true;
}

}  // namespace

void CDIB::Blit(CDIB* target, int tx, int ty, int width, int height, int sx, int sy, DWORD key) const
{
    if (!target || width == 0 || height == 0 || !m_pPixels || !target->m_pPixels) return;
    BlitGeometry g{tx, ty, width, height, sx, sy};
    const int width0 = PictureWidth(m_pInfo), height0 = PictureHeight(m_pInfo);
    const int targetWidth = PictureWidth(target->m_pInfo), targetHeight = PictureHeight(target->m_pInfo);
    if (!ClipBlit(g, width0, height0, targetWidth, targetHeight)) return;
    // The target's caches go (a composition buffer has none: nothing to do).
    target->PixelsChanged();

    const size_t srcStride = static_cast<size_t>(StrideFor(width0));
    const size_t dstStride = static_cast<size_t>(StrideFor(targetWidth));
    // Rows from the bottom of both rectangles upwards: one stride per row.
    const BYTE* src = m_pPixels + static_cast<size_t>(height0 - (g.sy + g.height)) * srcStride;
    BYTE* dst = target->m_pPixels + static_cast<size_t>(targetHeight - (g.ty + g.height)) * dstStride;
    const size_t rowBytes = 3 * static_cast<size_t>(g.width);

    // A key with bits above the 24 colour bits matches no pixel.
    if (key == NO_KEY || (key & 0xFF000000u)) {
        src += 3 * static_cast<size_t>(g.sx);
        dst += 3 * static_cast<size_t>(g.tx);
        // Pictures sharing memory may overlap.
        const BYTE* targetEnd = target->m_pPixels + target->m_nByteCount;
        const BYTE* sourceEnd = m_pPixels + m_nByteCount;
        if (target->m_pPixels < sourceEnd && m_pPixels < targetEnd) {
            for (int row = 0; row < g.height; ++row, src += srcStride, dst += dstStride) std::memmove(dst, src, rowBytes);
        } else {
            Copiers().block(src, srcStride, dst, dstStride, rowBytes, g.height);
        }
        return;
    }
    BlitKeyed(KeyedRuns(key, false), src, srcStride, dst, dstStride, g.tx, g.ty, g.width, g.height, g.sx, g.sy, key, false);
}

void CDIB::BlitMirrored(CDIB* target, int tx, int ty, int width, int height, int sx, int sy, DWORD key) const
{
    if (!target || width == 0 || height == 0 || !m_pPixels || !target->m_pPixels) return;
    BlitGeometry g{tx, ty, width, height, sx, sy};
    const int width0 = PictureWidth(m_pInfo), height0 = PictureHeight(m_pInfo);
    const int targetWidth = PictureWidth(target->m_pInfo), targetHeight = PictureHeight(target->m_pInfo);
    if (!ClipBlit(g, width0, height0, targetWidth, targetHeight)) return;
    // The target's caches go (a composition buffer has none: nothing to do).
    target->PixelsChanged();

    const size_t srcStride = static_cast<size_t>(StrideFor(width0));
    const size_t dstStride = static_cast<size_t>(StrideFor(targetWidth));
    const size_t rowOffset = static_cast<size_t>(height0 - (g.sy + g.height)) * srcStride;
    BYTE* dst = target->m_pPixels + static_cast<size_t>(targetHeight - (g.ty + g.height)) * dstStride;
    if (key & 0xFF000000u) key = NO_KEY;

    // The mirrored cache pairs target column tx + i with its column sx + i:
    // the same copy as an unmirrored one.
    const BYTE* mirroredPicture = key == NO_KEY ? MirroredPicture() : nullptr;
    if (mirroredPicture) {
        const BYTE* src = mirroredPicture + rowOffset + 3 * static_cast<size_t>(g.sx);
        dst += 3 * static_cast<size_t>(g.tx);
        const size_t rowBytes = 3 * static_cast<size_t>(g.width);
        for (int row = 0; row < g.height; ++row, src += srcStride, dst += dstStride) std::memcpy(dst, src, rowBytes);
        return;
    }
    BlitKeyed(KeyedRuns(key, true), m_pPixels + rowOffset, srcStride, dst, dstStride, g.tx, g.ty, g.width, g.height, g.sx,
              g.sy, key, true);
}

// src and dst point at the bottom rows of the (clipped) rectangles, at column 0.
void CDIB::BlitKeyed(const CopyCache* cache, const BYTE* src, size_t srcStride, BYTE* dst, size_t dstStride, int tx,
                     int ty, int width, int height, int sx, int sy, DWORD key, bool mirrored) const
{
    const int pictureWidth = PictureWidth(m_pInfo);
    const int pictureHeight = PictureHeight(m_pInfo);
    if (cache) {
        const ptrdiff_t shift = static_cast<ptrdiff_t>(tx) - sx;
        if (sx == 0 && width == pictureWidth) {
            // Whole rows of the picture (the usual sprite draw): every run as it stands.
            Copiers().whole(cache->runs.data(), cache->rowStart.data(), cache->packed.data(), dst, dstStride,
                            pictureHeight - (sy + height), height, shift);
        } else {
            Copiers().cut(cache->runs.data(), cache->rowStart.data(), cache->packed.data(), dst, dstStride,
                          pictureHeight - (sy + height), height, sx, sx + width, shift);
        }
        return;
    }
    // No cache (borrowed pixels, or no memory for one): compare pixel by pixel.
    const int width3 = 3 * width;
    for (int row = 0; row < height; ++row, src += srcStride, dst += dstStride) {
        BYTE* out = dst + 3 * tx;
        if (mirrored) {
            const BYTE* in = src + 3 * (pictureWidth - 1 - sx);
            for (int i = 0; i < width3; i += 3, in -= 3)
                if (key == NO_KEY || PackPixel(in) != key) std::memcpy(out + i, in, 3);
        } else {
            const BYTE* in = src + 3 * sx;
            for (int i = 0; i < width3; i += 3)
                if (PackPixel(in + i) != key) std::memcpy(out + i, in + i, 3);
        }
    }
}

bool UseCopyRoutines(CopyRoutines routines)
{
    switch (routines) {
    case CopyRoutines::Best:
        Copiers() = BestCopiers();
        return true;
    case CopyRoutines::Masked:
        if (!HasMaskedMoves()) return false;
        Copiers() = kMaskedCopiers;
        return true;
    case CopyRoutines::Wide:
        if (!HasWideMoves()) return false;
        Copiers() = kWideCopiers;
        return true;
    case CopyRoutines::Plain:
        Copiers() = kPlainCopiers;
        return true;
    }
    return false;
}
