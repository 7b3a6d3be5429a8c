// The 24-bit bottom-up image in our own memory: backgrounds, stickers, the
// off-screen buffer and the print image, with keyed and mirrored copying.
#pragma once

#include "imaging/picture_header.h"
#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFile;

// The key that matches no pixel: copy everything.
constexpr DWORD NO_KEY = 0xFFFFFFFFu;

// The transparent key colour of every sprite: magenta.
constexpr DWORD kTransparentKey = 0x00FF00FFu;

// The processor features the keyed and opaque copies use: the best this
// processor has (the default), or fewer, so that every copy routine can be
// checked on one machine. Not for use while another thread copies.
enum class CopyRoutines { Best, Masked, Wide, Plain };   // AVX-512, AVX2, none
// False, with nothing changed, when the processor lacks what they need.
bool UseCopyRoutines(CopyRoutines routines);

class CDIB {
public:
    CDIB(int width, int height);
    virtual ~CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    // Defined here so that callers (a sprite's rectangle, every redraw) can
    // skip the call when the picture is a plain one.
    virtual int Height() const { return m_pInfo ? m_pInfo->bmiHeader.biHeight : 0; }
    virtual int Width() const { return m_pInfo ? m_pInfo->bmiHeader.biWidth : 0; }
    virtual RECT GetRect() const;   // {0, 0, Width, Height}

    // A blank picture (pixels undefined). On failure the old picture stays.
    bool Create(int width, int height);
    // Shows someone else's pixel memory (a DIB section) with a copy of the
    // 44-byte info block; false, with nothing changed, for a missing argument.
    bool Attach(const BITMAPINFO* info, void* pixels);
    // Reads a "Q3" bitmap data file of 24 bits per pixel. On failure the old picture stays.
    bool Load(CFile& file);
    bool Load(const char* name);

    // Pixel (x, y), y from the top; null outside the picture. The non-const
    // forms let the caller change pixels and so drop the copy caches.
    BYTE* PixelAddress(int x, int y);
    const BYTE* PixelAddress(int x, int y) const;
    BYTE* MirroredPixelAddress(int x, int y);         // pixel (Width - 1 - x, y)
    const BYTE* MirroredPixelAddress(int x, int y) const;
    // Packed value red | green << 8 | blue << 16; out of range: 0, a log line, false.
    bool GetPixel(int x, int y, DWORD* value) const;
    bool GetMirroredPixel(int x, int y, DWORD* value) const;

    // Copies the width by height rectangle at (sx, sy) to (tx, ty) of the
    // target, leaving target pixels alone where the source equals the key.
    // Parts of the rectangles outside either picture are not copied.
    void Blit(CDIB* target, int tx, int ty, int width, int height, int sx, int sy, DWORD key) const;
    // The same, each source row read right to left: target column tx + i gets
    // source column Width - 1 - (sx + i).
    void BlitMirrored(CDIB* target, int tx, int ty, int width, int height, int sx, int sy, DWORD key) const;

    int Stride() const;                         // bytes per row, padded to 4
    static int StrideFor(int width);
    const BITMAPINFO* Info() const { return m_pInfo; }
    DWORD ByteCount() const { return m_nByteCount; }
    const BYTE* Bits() const { return m_pPixels; }
    BYTE* MutableBits();                        // drops the copy caches
    bool OwnsPixels() const { return m_bOwnsPixels; }
    // Call after changing pixels through a pointer kept from earlier.
    void PixelsChanged() const;

private:
    struct CopyCache;
    void ReplacePicture(BITMAPINFO* info, BYTE* pixels, DWORD byteCount, bool owns);
    void FreePicture();
    const CopyCache* KeyedRuns(DWORD key, bool mirrored) const;   // null for NO_KEY or without memory
    const BYTE* MirroredPicture() const;                           // null without memory
    static std::shared_ptr<const CopyCache> ShareCache(std::unique_ptr<CopyCache> built);
    void PrepareCopies() const;
    void BlitKeyed(const CopyCache* cache, const BYTE* src, size_t srcStride, BYTE* dst, size_t dstStride, int tx,
                   int ty, int width, int height, int sx, int sy, DWORD key, bool mirrored) const;

    BITMAPINFO* m_pInfo = nullptr;   // 44 bytes, owned
    BYTE* m_pPixels = nullptr;
    DWORD m_nByteCount = 0;          // stride * height
    bool m_bOwnsPixels = false;
    // Opaque runs of each row for the last key used, read straight and
    // mirrored: made for the sprites' key when a picture is loaded, shared
    // by pictures with the same pixels, dropped whenever the pixels may
    // change, and made again by the next copy that needs them. The whole
    // mirrored picture only for mirrored copies without a key.
    mutable std::shared_ptr<const CopyCache> m_pCache;
    mutable std::shared_ptr<const CopyCache> m_pMirrorCache;
    mutable std::vector<BYTE> m_mirroredPicture;
};
