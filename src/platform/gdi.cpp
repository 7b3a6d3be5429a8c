/*
 * Carries out the desktop drawing calls in plain memory: DCs, bitmaps, brushes and fonts are heap
 * objects, and only 24-bit bottom-up pixels can be drawn on. DCs and objects enter two live sets
 * when they are made, and calls that use a handle look it up there first, so a deleted or null
 * handle is refused. BitBlt, StretchDIBits and FillRect add the DC's origin to get surface pixels,
 * let ForEachDrawablePiece cut the area to the surface and the clip list, and pass the bounding
 * box of the pieces to the write hook. Source pixels of other depths are converted on the way by
 * SourceView. A bitmap must leave its DC, by another selection or by DeleteDC, before DeleteObject
 * frees it.
 */
#include "platform/gdi.h"

#include "platform/gdi_internal.h"
#include "platform/print_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace plat {

// The pixels come from calloc in MakeBitmap, so they go back with free. Pointers handed out by
// CreateDIBSection and GetObjectA end here too.
GdiBitmap::~GdiBitmap()
{
    std::free(bits);
}

namespace {

// One hook at a time; null turns reporting off.
SurfaceWriteHook g_writeHook = nullptr;

// The set is allocated once and never destroyed, so handle checks still work while other static
// objects are torn down at exit. It has no lock: DCs must not be created or deleted on several
// threads at once.
std::unordered_set<PlatDC*>& LiveDCs()
{
    static auto& live = *new std::unordered_set<PlatDC*>;
    return live;
}

std::unordered_set<PlatGdiObject*>& LiveObjects()
{
    static auto& live = *new std::unordered_set<PlatGdiObject*>;
    return live;
}

// Hands back the same pointer with its own type, so a creator can register and return in one step.
// Without this entry IsLiveGdiObject would refuse the new object.
template <typename T>
T* Register(T* object)
{
    LiveObjects().insert(object);
    return object;
}

bool SupportedDepth(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Entries in the colour table that follows the header. A count of 0 or one too large means a full
// table: at 4 bits, biClrUsed 0 or 20 gives 16, while 10 gives 10. Depths above 8 have no table.
int ColourTableCount(const BITMAPINFOHEADER& header)
{
    if (header.biBitCount > 8) return 0;
    const int full = 1 << header.biBitCount;
    if (header.biClrUsed == 0 || header.biClrUsed > static_cast<DWORD>(full)) return full;
    return static_cast<int>(header.biClrUsed);
}

// Gate for the size arithmetic that follows it. Bounding the height on both sides also keeps
// -biHeight from overflowing for top-down pictures. biSize may exceed the basic header; the colour
// table is then found biSize bytes in.
bool SaneHeader(const BITMAPINFOHEADER& header)
{
    if (header.biSize < sizeof(BITMAPINFOHEADER)) return false;
    if (header.biWidth <= 0 || header.biWidth > kMaxBitmapDimension) return false;
    if (header.biHeight == 0 || header.biHeight > kMaxBitmapDimension || header.biHeight < -kMaxBitmapDimension) return false;
    if (!SupportedDepth(header.biBitCount) || header.biCompression != BI_RGB) return false;
    return true;
}

// A bitmap of the header's layout with zeroed pixels and the given colour table.
GdiBitmap* MakeBitmap(const BITMAPINFOHEADER& header, const RGBQUAD* colours, int colourCount)
{
    if (!SaneHeader(header)) return nullptr;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const int stride = StrideForBits(header.biWidth, header.biBitCount);
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    auto* bits = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!bits) return nullptr;
    auto* bitmap = new GdiBitmap;
    bitmap->width = header.biWidth;
    bitmap->height = height;
    bitmap->bitCount = header.biBitCount;
    bitmap->stride = stride;
    bitmap->topDown = header.biHeight < 0;
    bitmap->bits = bits;
    // The table is copied, so the caller's memory need not outlive this call.
    if (colours && colourCount > 0) bitmap->colors.assign(colours, colours + colourCount);
    // Only 24-bit bottom-up bitmaps get a surface. The others can still be selected and read from,
    // but SelectBitmapInto leaves their DC without a surface and drawing calls on it fail.
    if (bitmap->bitCount == 24 && !bitmap->topDown) bitmap->surface = Surface{bitmap->width, height, stride, bits};
    return Register(bitmap);
}

// The 1x1 bitmap a memory DC holds until a real one is selected. Its stock mark lets many DCs hold
// it at once and makes DeleteObject leave it alone.
GdiBitmap* StockCanvas()
{
    static GdiBitmap* canvas = [] {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = 1;
        header.biHeight = 1;
        header.biPlanes = 1;
        header.biBitCount = 24;
        GdiBitmap* bitmap = MakeBitmap(header, nullptr, 0);
        bitmap->stock = true;
        return bitmap;
    }();
    return canvas;
}

// Creates each object on first request and returns the same one afterwards. Within 0 to 7, indexes
// up to BLACK_BRUSH pick a colour from the table, NULL_BRUSH is hollow and the others are fonts;
// anything outside that range gives null.
PlatGdiObject* StockObject(int which)
{
    static PlatGdiObject* objects[8] = {};
    if (which < 0 || which >= 8) return nullptr;
    if (!objects[which]) {
        static const COLORREF kBrushColours[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                                 RGB(64, 64, 64), RGB(0, 0, 0)};
        PlatGdiObject* object;
        if (which <= BLACK_BRUSH || which == NULL_BRUSH) {
            auto* brush = new GdiBrush;
            brush->hollow = which == NULL_BRUSH;
            brush->colour = brush->hollow ? 0 : kBrushColours[which];
            object = brush;
        } else {
            object = new GdiFont;
        }
        object->stock = true;
        objects[which] = Register(object);
    }
    return objects[which];
}

// The live check comes before the kind is read, so a handle that was already deleted is not
// dereferenced.
GdiBitmap* AsBitmap(HGDIOBJ object)
{
    if (!IsLiveGdiObject(object) || object->kind != PlatGdiObject::Kind::Bitmap) return nullptr;
    return static_cast<GdiBitmap*>(object);
}

// Read access to pixels of any supported layout, rows addressed from the top.
struct SourceView {
    // A view owns nothing: the pixel and colour pointers belong to the bitmap, surface or caller
    // it was made from and are good only as long as that lives.
    int width = 0;
    int height = 0;
    int bitCount = 24;
    int stride = 0;
    bool topDown = false;
    const uint8_t* bits = nullptr;
    const RGBQUAD* colours = nullptr;
    int colourCount = 0;

    // Bottom-up pictures store their last row first: with a height of 10, row 0 is found at index
    // 9 and row 9 at index 0.
    const uint8_t* Row(int y) const
    {
        const int index = topDown ? y : height - 1 - y;
        return bits + static_cast<size_t>(index) * static_cast<size_t>(stride);
    }

    // A pixel value beyond the table reads as black, for example value 12 in a 4-bit picture that
    // brought only 10 colours.
    void Paletted(int index, uint8_t* out) const
    {
        if (index < colourCount) {
            out[0] = colours[index].rgbBlue;
            out[1] = colours[index].rgbGreen;
            out[2] = colours[index].rgbRed;
        } else {
            out[0] = out[1] = out[2] = 0;
        }
    }

    // Pixel x of a row as blue, green, red.
    void Read(const uint8_t* row, int x, uint8_t* out) const
    {
        switch (bitCount) {
        // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted down by 5.
        case 1: Paletted((row[x >> 3] >> (7 - (x & 7))) & 1, out); break;
        // Even columns use the high half of the byte, odd ones the low half: x = 3 is the low half
        // of byte 1.
        case 4: Paletted((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF, out); break;
        case 8: Paletted(row[x], out); break;
        case 16: {
            // Five bits each of red, green and blue; the top bit is unused.
            const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            const unsigned b = v & 0x1F, g = (v >> 5) & 0x1F, r = (v >> 10) & 0x1F;
            // Repeating the top three bits at the bottom spreads 0..31 over the full 0..255: 31
            // becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132. A bare shift would stop at 248.
            out[0] = static_cast<uint8_t>((b << 3) | (b >> 2));
            out[1] = static_cast<uint8_t>((g << 3) | (g >> 2));
            out[2] = static_cast<uint8_t>((r << 3) | (r >> 2));
            break;
        }
        // The fourth byte is dropped; the first three are already blue, green, red.
        case 32: std::memcpy(out, row + 4 * x, 3); break;
        default: std::memcpy(out, row + 3 * x, 3); break;
        }
    }

    // count pixels from (x, y) onwards as 24-bit.
    void ReadRun(int x, int y, int count, uint8_t* out) const
    {
        // Nothing is range-checked here: the caller must have trimmed the run to the picture. The
        // 24-bit shortcut is a memcpy, so `out` must not overlap the source row either.
        const uint8_t* row = Row(y);
        if (bitCount == 24) {
            std::memcpy(out, row + 3 * x, 3 * static_cast<size_t>(count));
            return;
        }
        for (int i = 0; i < count; ++i) Read(row, x + i, out + 3 * i);
    }
};

SourceView ViewOf(const GdiBitmap& bitmap)
{
    SourceView view;
    view.width = bitmap.width;
    view.height = bitmap.height;
    view.bitCount = bitmap.bitCount;
    view.stride = bitmap.stride;
    view.topDown = bitmap.topDown;
    view.bits = bitmap.bits;
    view.colours = bitmap.colors.data();
    view.colourCount = static_cast<int>(bitmap.colors.size());
    return view;
}

// Depth and row order keep the view's defaults, 24 bits and bottom-up, which is the layout
// MakeBitmap requires of a surface.
SourceView ViewOf(const Surface& surface)
{
    SourceView view;
    view.width = surface.width;
    view.height = surface.height;
    view.stride = surface.stride;
    view.bits = surface.bits;
    return view;
}

// Right and bottom are exclusive, so rectangles that merely touch do not meet. An empty result is
// always the zero rectangle, never one with its edges crossed.
RECT Intersection(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return RECT{0, 0, 0, 0};
    return r;
}

bool Empty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// Widens `bounds` to the box around both. Empty bounds are replaced rather than merged: starting
// from 0,0,0,0, a piece at 50,50 to 60,60 would otherwise give a box reaching back to the corner.
void Grow(RECT& bounds, const RECT& piece)
{
    if (Empty(bounds)) {
        bounds = piece;
        return;
    }
    bounds.left = std::min(bounds.left, piece.left);
    bounds.top = std::min(bounds.top, piece.top);
    bounds.right = std::max(bounds.right, piece.right);
    bounds.bottom = std::max(bounds.bottom, piece.bottom);
}

// The hook gets one box around all pieces, which may include pixels between them that were not
// touched.
void ReportWrite(Surface* surface, const RECT& written)
{
    if (g_writeHook && !Empty(written)) g_writeHook(surface, written);
}

// Rectangles (surface pixels) where this DC may draw, intersected with `area`.
template <typename Fn>
RECT ForEachDrawablePiece(PlatDC* dc, RECT area, Fn&& draw)
{
    RECT written{0, 0, 0, 0};
    if (!dc->surface || !dc->surface->bits) return written;
    // Cutting to the surface first means `draw` is not handed coordinates outside the pixel
    // memory, whatever the clip list holds. Clip rectangles are in surface pixels too.
    area = Intersection(area, RECT{0, 0, dc->surface->width, dc->surface->height});
    if (Empty(area)) return written;
    for (const RECT& clip : dc->clip) {
        RECT piece = Intersection(area, clip);
        if (Empty(piece)) continue;
        draw(piece);
        Grow(written, piece);
    }
    return written;
}

// A memory DC is read through its bitmap and not its surface, because bitmaps of other depths or
// top-down order have no surface yet are valid sources.
bool SourceOf(PlatDC* dc, SourceView* view, POINT* origin)
{
    *origin = dc->origin;
    if (dc->memory) {
        if (!dc->bitmap) return false;
        *view = ViewOf(*dc->bitmap);
        return view->bits != nullptr;
    }
    if (!dc->surface || !dc->surface->bits) return false;
    *view = ViewOf(*dc->surface);
    return true;
}

// Moves the DC from its old bitmap to `bitmap`, which must not be null. selectedCount must match
// the number of DCs holding a bitmap, since DeleteObject and SelectObject decide by it. Origin and
// clip are reset to cover the whole new bitmap.
void SelectBitmapInto(PlatDC* dc, GdiBitmap* bitmap)
{
    if (dc->bitmap) dc->bitmap->selectedCount--;
    dc->bitmap = bitmap;
    bitmap->selectedCount++;
    dc->surface = bitmap->surface.bits ? &bitmap->surface : nullptr;
    dc->clip.assign(1, RECT{0, 0, bitmap->width, bitmap->height});
    dc->origin = POINT{0, 0};
}

}  // namespace

// Looks up the address alone without reading through it, so it can be asked about a DC that is
// already gone.
bool IsLiveDC(HDC dc)
{
    return dc && LiveDCs().count(dc);
}

bool IsLiveGdiObject(HGDIOBJ object)
{
    return object && LiveObjects().count(object);
}

// The DC keeps only the pointer to `surface`, which therefore has to outlive any drawing through
// it. `origin` is where the DC's 0,0 lies on the surface, and `clip` is in surface pixels.
HDC CreateSurfaceDC(Surface* surface, POINT origin, std::vector<RECT> clip, HWND window)
{
    auto* dc = new PlatDC;
    dc->surface = surface;
    dc->origin = origin;
    dc->clip = std::move(clip);
    dc->window = window;
    dc->brush = StockObject(WHITE_BRUSH);
    dc->font = StockObject(SYSTEM_FONT);
    LiveDCs().insert(dc);
    return dc;
}

void DestroySurfaceDC(HDC dc)
{
    DeleteDC(dc);
}

// Memory DCs are passed over, since SelectBitmapInto sets their clip to the bitmap's size. Dead
// handles are ignored.
void SetSurfaceDCClip(HDC dc, std::vector<RECT> clip)
{
    if (IsLiveDC(dc) && !dc->memory) dc->clip = std::move(clip);
}

// Null for any bitmap that is not 24-bit bottom-up. The result points inside the bitmap and ends
// with it.
Surface* BitmapSurface(HBITMAP handle)
{
    GdiBitmap* bitmap = AsBitmap(handle);
    return bitmap && bitmap->surface.bits ? &bitmap->surface : nullptr;
}

// Builds a bitmap from header, colour table and pixels lying back to back in one block. Extra
// bytes at the end are ignored; a block that is too short gives null.
HBITMAP CreateBitmapFromPackedDib(const void* data, size_t size)
{
    if (!data || size < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFOHEADER header;
    // Copied out because the block may start at any address, aligned or not.
    std::memcpy(&header, data, sizeof header);
    if (!SaneHeader(header) || header.biSize > size) return nullptr;
    const int colourCount = ColourTableCount(header);
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // The sum is done in 64 bits so that it cannot wrap and pass the size test. An 8-bit picture
    // of 10 by 4 with a 40-byte header and biClrUsed 0 needs 40 + 1024 + 4 * 12 = 1112 bytes.
    const uint64_t pixelBytes = static_cast<uint64_t>(StrideForBits(header.biWidth, header.biBitCount)) * height;
    const uint64_t needed = static_cast<uint64_t>(header.biSize) + 4ull * colourCount + pixelBytes;
    if (needed > size) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<RGBQUAD> colours(static_cast<size_t>(colourCount));
    if (colourCount) std::memcpy(colours.data(), bytes + header.biSize, 4 * static_cast<size_t>(colourCount));
    GdiBitmap* bitmap = MakeBitmap(header, colours.data(), colourCount);
    if (!bitmap) return nullptr;
    // One copy is enough, because MakeBitmap used the same stride and kept the row order of the
    // header.
    std::memcpy(bitmap->bits, bytes + header.biSize + 4 * colourCount, static_cast<size_t>(pixelBytes));
    return bitmap;
}

void SetSurfaceWriteHook(SurfaceWriteHook hook)
{
    g_writeHook = hook;
}

// Bytes per row, rounded up to a multiple of 4. Five pixels of 24 bits fill 15 bytes and give (120
// + 31) / 32 * 4 = 16. The product is taken in 64 bits to avoid overflow for wide rows.
int StrideForBits(int width, int bitCount)
{
    return static_cast<int>(((static_cast<int64_t>(width) * bitCount + 31) / 32) * 4);
}

}  // namespace plat

using plat::GdiBitmap;
using plat::GdiBrush;

// The new DC can be drawn on at once, but only on the single pixel of the shared stock canvas
// until a bitmap is selected.
HDC CreateCompatibleDC(HDC)
{
    auto* dc = new PlatDC;
    dc->memory = true;
    dc->brush = plat::StockObject(WHITE_BRUSH);
    dc->font = plat::StockObject(SYSTEM_FONT);
    plat::SelectBitmapInto(dc, plat::StockCanvas());
    plat::LiveDCs().insert(dc);
    return dc;
}

BOOL DeleteDC(HDC dc)
{
    if (!plat::IsLiveDC(dc)) return FALSE;
    // Printer state is released first, while the DC is still listed and allocated.
    if (plat::IsPrinterDC(dc)) plat::ReleasePrinterDC(dc);
    // Gives up the hold on the bitmap; without this DeleteObject would refuse it for good.
    if (dc->bitmap) dc->bitmap->selectedCount--;
    plat::LiveDCs().erase(dc);
    delete dc;
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // A negative height would mean top-down rows, and such a bitmap gets no surface to draw on.
    if (height <= 0) return nullptr;
    return plat::MakeBitmap(header, nullptr, 0);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE section, DWORD)
{
    // Cleared first, so the caller sees null on each failure path below.
    if (bits) *bits = nullptr;
    if (!info || section) return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (!plat::SaneHeader(header)) return nullptr;
    // The colour table follows the header, as long as the header says.
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + header.biSize);
    GdiBitmap* bitmap = plat::MakeBitmap(header, table, plat::ColourTableCount(header));
    if (!bitmap) return nullptr;
    // The caller may read and write the pixels directly until the bitmap is deleted. Such writes
    // do not pass through the write hook.
    if (bits) *bits = bitmap->bits;
    return bitmap;
}

// Returns the object that was selected before, so the caller can put it back later. Null means
// refused, and the DC is then unchanged.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!plat::IsLiveDC(dc) || !plat::IsLiveGdiObject(object)) return nullptr;
    switch (object->kind) {
    case PlatGdiObject::Kind::Bitmap: {
        auto* bitmap = static_cast<GdiBitmap*>(object);
        // The surface of other DCs is fixed when they are created; only memory DCs can change what
        // they draw on.
        if (!dc->memory) return nullptr;
        if (bitmap == dc->bitmap) return bitmap;
        // A bitmap draws in one DC at a time.
        if (bitmap->selectedCount > 0 && !bitmap->stock) return nullptr;
        GdiBitmap* previous = dc->bitmap;
        plat::SelectBitmapInto(dc, bitmap);
        return previous;
    }
    case PlatGdiObject::Kind::Brush: {
        PlatGdiObject* previous = dc->brush;
        dc->brush = object;
        return previous;
    }
    case PlatGdiObject::Kind::Font: {
        PlatGdiObject* previous = dc->font;
        dc->font = object;
        return previous;
    }
    }
    return nullptr;
}

// Bitmaps still selected are refused, while brushes and fonts in use are deleted after being
// swapped out. Stock objects report success and stay.
BOOL DeleteObject(HGDIOBJ object)
{
    if (!plat::IsLiveGdiObject(object)) return FALSE;
    if (object->stock) return TRUE;
    if (object->kind == PlatGdiObject::Kind::Bitmap && static_cast<GdiBitmap*>(object)->selectedCount > 0) return FALSE;
    // Brushes and fonts carry no selection count, so the DCs are searched and given stock ones;
    // otherwise they would keep a pointer to freed memory. StockObject may add to LiveObjects
    // here, which is not the set being walked.
    for (PlatDC* dc : plat::LiveDCs()) {
        if (dc->brush == object) dc->brush = plat::StockObject(WHITE_BRUSH);
        if (dc->font == object) dc->font = plat::StockObject(SYSTEM_FONT);
    }
    plat::LiveObjects().erase(object);
    delete object;
    return TRUE;
}

HGDIOBJ GetStockObject(int which)
{
    return plat::StockObject(which);
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto* brush = new GdiBrush;
    // Keeps the three colour bytes and drops the top one.
    brush->colour = colour & 0xFFFFFF;
    return plat::Register(brush);
}

// Answers for bitmaps only. A null `out` asks for the size needed; a buffer that is too small gets
// nothing and 0. bmHeight is positive even for top-down bitmaps.
int GetObjectA(HGDIOBJ object, int size, LPVOID out)
{
    GdiBitmap* bitmap = plat::AsBitmap(object);
    if (!bitmap) return 0;
    if (!out) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP info{};
    info.bmType = 0;
    info.bmWidth = bitmap->width;
    info.bmHeight = bitmap->height;
    info.bmWidthBytes = bitmap->stride;
    info.bmPlanes = 1;
    info.bmBitsPixel = static_cast<WORD>(bitmap->bitCount);
    info.bmBits = bitmap->bits;
    std::memcpy(out, &info, sizeof info);
    return sizeof(BITMAP);
}

// Copies without scaling, converting the source to 24-bit. An empty size succeeds without drawing;
// any operation but SRCCOPY fails.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    if (!plat::IsLiveDC(dest) || !plat::IsLiveDC(source) || rop != SRCCOPY) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    plat::SourceView view;
    POINT sourceOrigin;
    if (!plat::SourceOf(source, &view, &sourceOrigin)) return FALSE;
    if (!dest->surface || !dest->surface->bits) return FALSE;

    // Everything in surface pixels of the destination; (dx, dy) there takes
    // source pixel (dx + shiftX, dy + shiftY).
    const int64_t destLeft = static_cast<int64_t>(x) + dest->origin.x;
    const int64_t destTop = static_cast<int64_t>(y) + dest->origin.y;
    // With x = 10, an origin of 100, sx = -5 and a source origin of 0, destLeft is 110 and shiftX
    // is -115. The area then starts at max(110, 115) = 115, where source column 0 lands, and the
    // five columns before it stay as they were.
    const int64_t shiftX = static_cast<int64_t>(sx) + sourceOrigin.x - destLeft;
    const int64_t shiftY = static_cast<int64_t>(sy) + sourceOrigin.y - destTop;
    // Narrows to LONG without wrapping. Half the range is still far beyond any surface, and
    // differences between two such edges fit in 32 bits.
    auto clamp = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    // Cut to the source picture as well as the request, so ReadRun below stays within the source
    // rows and columns.
    RECT area{clamp(std::max(destLeft, -shiftX)), clamp(std::max(destTop, -shiftY)),
              clamp(std::min(destLeft + width, view.width - shiftX)), clamp(std::min(destTop + height, view.height - shiftY))};

    plat::Surface* surface = dest->surface;
    // Compares pixel memory and not DC handles, so two DCs on the same surface are caught as well.
    const bool sameMemory = view.bits == surface->bits;
    std::vector<uint8_t> scratch;
    RECT written = plat::ForEachDrawablePiece(dest, area, [&](const RECT& piece) {
        const int count = piece.right - piece.left;
        const size_t rowBytes = 3 * static_cast<size_t>(count);
        const int srcX = static_cast<int>(piece.left + shiftX);
        if (sameMemory) {
            // Overlapping copies within one surface go through a copy of the source.
            scratch.resize(rowBytes * static_cast<size_t>(piece.bottom - piece.top));
            for (int row = piece.top; row < piece.bottom; ++row)
                view.ReadRun(srcX, static_cast<int>(row + shiftY), count, scratch.data() + rowBytes * (row - piece.top));
            for (int row = piece.top; row < piece.bottom; ++row)
                std::memcpy(plat::SurfaceRow(*surface, row) + 3 * piece.left, scratch.data() + rowBytes * (row - piece.top), rowBytes);
            return;
        }
        for (int row = piece.top; row < piece.bottom; ++row)
            view.ReadRun(srcX, static_cast<int>(row + shiftY), count, plat::SurfaceRow(*surface, row) + 3 * piece.left);
    });
    plat::ReportWrite(surface, written);
    return TRUE;
}

// Draws a picture from the caller's memory, scaled and mirrored as needed, and returns the source
// rows it covers or 0 when refused. `bits` comes without a length, so it must hold the full height
// times the padded row size.
int StretchDIBits(HDC dest, int x, int y, int width, int height, int sx, int sy, int sourceWidth, int sourceHeight,
                  const void* bits, const BITMAPINFO* info, UINT, DWORD rop)
{
    if (!plat::IsLiveDC(dest) || !bits || !info || rop != SRCCOPY) return 0;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (!plat::SaneHeader(header)) return 0;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return 0;
    if (!dest->surface || !dest->surface->bits) return 0;
    if (plat::IsPrinterDC(dest)) {
        // A negative result means the printer side did not take the picture, and it is drawn on
        // the DC's own surface like any other.
        const int rows = plat::PrinterStretchDIBits(dest, x, y, width, height, sx, sy, sourceWidth, sourceHeight, bits, info);
        if (rows >= 0) return rows;
    }

    plat::SourceView view;
    view.width = header.biWidth;
    view.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    view.bitCount = header.biBitCount;
    view.stride = plat::StrideForBits(header.biWidth, header.biBitCount);
    view.topDown = header.biHeight < 0;
    view.bits = static_cast<const uint8_t*>(bits);
    view.colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + header.biSize);
    view.colourCount = plat::ColourTableCount(header);

    // Negative sizes on either side mirror that axis.
    const bool mirrorX = (width < 0) != (sourceWidth < 0);
    // Two negative signs cancel out: the picture is then drawn unmirrored.
    const bool mirrorY = (height < 0) != (sourceHeight < 0);
    int64_t destLeft = static_cast<int64_t>(x) + dest->origin.x;
    int64_t destTop = static_cast<int64_t>(y) + dest->origin.y;
    // A negative size extends to the left or upwards: x = 100 with width -20 covers columns 80 to
    // 99, so destLeft becomes 80 and destW 20.
    if (width < 0) destLeft += width;
    if (height < 0) destTop += height;
    // Widened before the sign is flipped, as the lowest int has no positive counterpart.
    const int64_t destW = width < 0 ? -static_cast<int64_t>(width) : width;
    const int64_t destH = height < 0 ? -static_cast<int64_t>(height) : height;
    int64_t srcLeft = sx, srcTop = sy;
    if (sourceWidth < 0) srcLeft += sourceWidth;
    if (sourceHeight < 0) srcTop += sourceHeight;
    const int64_t srcW = sourceWidth < 0 ? -static_cast<int64_t>(sourceWidth) : sourceWidth;
    const int64_t srcH = sourceHeight < 0 ? -static_cast<int64_t>(sourceHeight) : sourceHeight;

    auto clamp = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    RECT area{clamp(destLeft), clamp(destTop), clamp(destLeft + destW), clamp(destTop + destH)};
    // Nearest source pixel of destination offset i: the centre of the target
    // pixel mapped into the source.
    auto sourceColumn = [&](int64_t i) {
        // Going from 2 columns to 4, offsets 0..3 give 2/8, 6/8, 10/8 and 14/8, so columns 0, 0,
        // 1, 1. Going from 4 to 2 they give 4/4 = 1 and 12/4 = 3. The result stays within 0..srcW
        // - 1, and mirroring counts it from the other end.
        int64_t s = (2 * i + 1) * srcW / (2 * destW);
        return srcLeft + (mirrorX ? srcW - 1 - s : s);
    };
    auto sourceRow = [&](int64_t j) {
        int64_t s = (2 * j + 1) * srcH / (2 * destH);
        return srcTop + (mirrorY ? srcH - 1 - s : s);
    };

    plat::Surface* surface = dest->surface;
    const bool unscaled = !mirrorX && !mirrorY && destW == srcW && destH == srcH;
    std::vector<int> columns;
    RECT written = plat::ForEachDrawablePiece(dest, area, [&](const RECT& piece) {
        if (unscaled) {
            // A plain copy, trimmed to the source picture.
            const int64_t left = std::max<int64_t>(piece.left, destLeft - srcLeft);
            // Source column 0 lands at destLeft - srcLeft: with destLeft 50, srcLeft -3 and a
            // picture 10 wide, only columns 53 to 62 are copied.
            const int64_t right = std::min<int64_t>(piece.right, destLeft - srcLeft + view.width);
            if (left >= right) return;
            for (int row = piece.top; row < piece.bottom; ++row) {
                const int64_t srcY = srcTop + (row - destTop);
                // Rows beyond the picture leave the destination as it was.
                if (srcY < 0 || srcY >= view.height) continue;
                view.ReadRun(static_cast<int>(srcLeft + (left - destLeft)), static_cast<int>(srcY), static_cast<int>(right - left),
                             plat::SurfaceRow(*surface, row) + 3 * left);
            }
            return;
        }
        // The column mapping is the same for all rows of a piece, so it is worked out once. -1
        // marks columns outside the picture, whose destination pixels are left alone.
        columns.resize(static_cast<size_t>(piece.right - piece.left));
        for (int i = piece.left; i < piece.right; ++i) {
            const int64_t c = sourceColumn(i - destLeft);
            columns[i - piece.left] = c >= 0 && c < view.width ? static_cast<int>(c) : -1;
        }
        for (int row = piece.top; row < piece.bottom; ++row) {
            const int64_t srcY = sourceRow(row - destTop);
            if (srcY < 0 || srcY >= view.height) continue;
            const uint8_t* srcRow = view.Row(static_cast<int>(srcY));
            uint8_t* out = plat::SurfaceRow(*surface, row) + 3 * piece.left;
            for (size_t i = 0; i < columns.size(); ++i)
                if (columns[i] >= 0) view.Read(srcRow, columns[i], out + 3 * i);
        }
    });
    // Pieces count as written even where the source did not reach, so the reported box can be
    // larger than what changed.
    plat::ReportWrite(surface, written);
    // The source height asked for, whatever clipping left visible: a sourceHeight of -8 returns 8.
    return static_cast<int>(srcH);
}

// Stores the mode and returns the old one, or 0 if refused. The surface scaling in StretchDIBits
// picks the nearest pixel whatever the mode.
int SetStretchBltMode(HDC dc, int mode)
{
    if (!plat::IsLiveDC(dc) || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

int GetStretchBltMode(HDC dc)
{
    return plat::IsLiveDC(dc) ? dc->stretchMode : 0;
}

int SetBkMode(HDC dc, int mode)
{
    if (!plat::IsLiveDC(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    // Failure needs its own value here, since 0 is a valid colour, black.
    if (!plat::IsLiveDC(dc)) return CLR_INVALID;
    COLORREF previous = dc->textColour;
    dc->textColour = colour;
    return previous;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brushHandle)
{
    if (!plat::IsLiveDC(dc) || !rect || !plat::IsLiveGdiObject(brushHandle)) return 0;
    if (brushHandle->kind != PlatGdiObject::Kind::Brush) return 0;
    auto* brush = static_cast<GdiBrush*>(brushHandle);
    // A hollow brush succeeds without drawing, even on a DC that has no surface.
    if (brush->hollow) return 1;
    if (!dc->surface || !dc->surface->bits) return 0;
    // A COLORREF has red in its low byte, while surface pixels begin with blue: RGB(255, 128, 0)
    // is 0x0080FF and becomes the bytes 0, 128, 255.
    const uint8_t pixel[3] = {static_cast<uint8_t>((brush->colour >> 16) & 0xFF), static_cast<uint8_t>((brush->colour >> 8) & 0xFF),
                              static_cast<uint8_t>(brush->colour & 0xFF)};
    // Right and bottom are not filled. A rectangle with crossed edges comes out empty in
    // ForEachDrawablePiece, and the call still returns 1.
    RECT area{rect->left + dc->origin.x, rect->top + dc->origin.y, rect->right + dc->origin.x, rect->bottom + dc->origin.y};
    plat::Surface* surface = dc->surface;
    RECT written = plat::ForEachDrawablePiece(dc, area, [&](const RECT& piece) {
        for (int row = piece.top; row < piece.bottom; ++row) {
            uint8_t* out = plat::SurfaceRow(*surface, row) + 3 * piece.left;
            for (int i = piece.left; i < piece.right; ++i, out += 3) std::memcpy(out, pixel, 3);
        }
    });
    plat::ReportWrite(surface, written);
    return 1;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!plat::IsLiveDC(dc)) return 0;
    if (plat::IsPrinterDC(dc)) return plat::PrinterDeviceCaps(dc, index);
    int width = 0, height = 0;
    // Taken from the bitmap so that the size is also right for bitmaps without a surface.
    if (dc->memory && dc->bitmap) {
        width = dc->bitmap->width;
        height = dc->bitmap->height;
    } else if (dc->surface) {
        width = dc->surface->width;
        height = dc->surface->height;
    }
    switch (index) {
    case HORZRES: return width;
    case VERTRES: return height;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case LOGPIXELSX: return dc->dpiX;
    case LOGPIXELSY: return dc->dpiY;
    default: return 0;
    }
}
