/*
 * Checks the drawing calls by comparing single pixels of small bitmaps. Canvas supplies a device
 * context and its surface, filled from a function of x and y; sources are filled with Code,
 * targets with 0, and At reads the result. A pixel therefore shows both whether it was drawn and
 * which source pixel it came from. The remaining tests cover handle lifetimes, device context
 * state and the refusal of bad bitmap data. The surface write hook is global state, so the test
 * that sets it also removes it.
 */
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "support/canvas.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using testsupport::At;
using testsupport::Canvas;
using testsupport::Put;

namespace {

// Builds an uncompressed header, since the zeroed biCompression equals BI_RGB. A positive height
// means rows stored bottom first. biSizeImage stays 0, so the size has to be worked out from the
// dimensions.
BITMAPINFOHEADER Header(int width, int height, int bits)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    return h;
}

// Packs the position into a colour: x + 1 in the low byte, y + 1 in the next and 0x40 in the
// third, so Code(2, 1) is 0x400203. It is never 0, which keeps it distinct from an untouched
// target pixel.
DWORD Code(int x, int y)
{
    return static_cast<DWORD>(x + 1) | static_cast<DWORD>(y + 1) << 8 | 0x400000u;
}

// The hook is a plain function without a context argument, so its rectangles have to land in a
// global; clear it before recording.
std::vector<RECT> g_written;
void RecordWrite(plat::Surface*, const RECT& r)
{
    g_written.push_back(r);
}

}  // namespace

TEST(DIBSectionMemory, HasTheHeadersLayout)
{
    BITMAPINFO info{};
    info.bmiHeader = Header(5, 3, 24);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    BITMAP described{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof described, &described), static_cast<int>(sizeof described));
    EXPECT_EQ(described.bmWidth, 5);
    EXPECT_EQ(described.bmHeight, 3);
    // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes make 15, rounded up to 16.
    EXPECT_EQ(described.bmWidthBytes, 16);
    EXPECT_EQ(described.bmBitsPixel, 24);
    EXPECT_EQ(described.bmBits, bits);
    plat::Surface* surface = plat::BitmapSurface(bitmap);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->bits, bits);   // the section's memory is the drawing surface, bottom row first
    EXPECT_EQ(surface->stride, 16);
    EXPECT_TRUE(DeleteObject(bitmap));
    // The first call ended the handle's life, so deleting it again has to report failure.
    EXPECT_FALSE(DeleteObject(bitmap));
}

TEST(DIBSectionMemory, RefusesAbsurdHeaders)
{
    const BITMAPINFOHEADER bad[] = {Header(0, 3, 24), Header(3, 0, 24), Header(100000, 3, 24), Header(3, 3, 7),
                                    Header(1 << 14, 1 << 14, 32) /* allowed size */};
    for (size_t i = 0; i < 4; ++i) {
        BITMAPINFO info{};
        info.bmiHeader = bad[i];
        // Starts as a non-null value to prove that a refusal sets the caller's pointer to null.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << i;
        EXPECT_EQ(bits, nullptr);
    }
    BITMAPINFO compressed{};
    // Size and depth are acceptable here, so the compression alone causes the refusal.
    compressed.bmiHeader = Header(4, 4, 8);
    compressed.bmiHeader.biCompression = BI_RLE8;
    EXPECT_EQ(CreateDIBSection(nullptr, &compressed, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(BitBlt, CopiesOneToOneClippedToBothBitmaps)
{
    Canvas source(4, 3, Code);
    Canvas target(5, 5, [](int, int) -> DWORD { return 0; });
    // The block covers columns 3 to 6 and rows -1 to 1, of which columns 3 and 4 and rows 0 and 1
    // exist. Clipping must shift the source equally: target (3, 0) gets source (0, 1).
    EXPECT_TRUE(BitBlt(target.dc, 3, -1, 4, 3, source.dc, 0, 0, SRCCOPY));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            bool inside = x >= 3 && y <= 1;
            EXPECT_EQ(At(*target.surface, x, y), inside ? Code(x - 3, y + 1) : 0u) << x << "," << y;
        }
    // Source pixels outside the source bitmap are not copied.
    EXPECT_TRUE(BitBlt(target.dc, 0, 0, 3, 3, source.dc, -2, 2, SRCCOPY));
    // With the source starting at (-2, 2), only target (2, 0) has a pixel behind it, source (0,
    // 2). Column 1 would need source column -1 and row 1 would need row 3 of a three-row bitmap.
    EXPECT_EQ(At(*target.surface, 2, 0), Code(0, 2));
    EXPECT_EQ(At(*target.surface, 1, 0), 0u);
    EXPECT_EQ(At(*target.surface, 2, 1), 0u);
    EXPECT_FALSE(BitBlt(target.dc, 0, 0, 1, 1, source.dc, 0, 0, 0x42));   // only the plain copy
}

TEST(BitBlt, OverlappingCopyWithinOneBitmap)
{
    Canvas canvas(6, 1, Code);
    // Shifts the row right by one in place. A simple left-to-right copy would read pixels it had
    // just overwritten and spread Code(0, 0) as far as column 5.
    EXPECT_TRUE(BitBlt(canvas.dc, 1, 0, 5, 1, canvas.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(At(*canvas.surface, 5, 0), Code(4, 0));
    EXPECT_EQ(At(*canvas.surface, 1, 0), Code(0, 0));
}

TEST(SurfaceDC, DrawsOnlyInsideItsClipRectanglesAndReportsTheWrite)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(plat::SurfaceStride(10)) * 6, 0);
    plat::Surface screen{10, 6, plat::SurfaceStride(10), pixels.data()};
    // The origin (2, 1) shifts drawing coordinates, while the clip rectangles are in surface
    // coordinates and don't move with it. The DC draws into pixels, which must outlive it.
    HDC window = plat::CreateSurfaceDC(&screen, POINT{2, 1}, {RECT{0, 0, 4, 6}, RECT{6, 0, 10, 2}}, nullptr);
    // The size reported is that of the whole surface, not of the clipped area.
    EXPECT_EQ(GetDeviceCaps(window, HORZRES), 10);
    EXPECT_EQ(GetDeviceCaps(window, VERTRES), 6);
    Canvas source(8, 5, Code);
    g_written.clear();
    plat::SetSurfaceWriteHook(&RecordWrite);
    EXPECT_TRUE(BitBlt(window, 0, 0, 8, 5, source.dc, 0, 0, SRCCOPY));   // lands at screen (2, 1) to (10, 6)
    plat::SetSurfaceWriteHook(nullptr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            // The blit's area cut by the two clip rectangles: columns 2 and 3 down to the bottom,
            // and columns 6 to 9 in row 1 alone.
            bool drawn = x >= 2 && y >= 1 && (x < 4 || (x >= 6 && y < 2));
            EXPECT_EQ(At(screen, x, y), drawn ? Code(x - 2, y - 1) : 0u) << x << "," << y;
        }
    // One blit gives one report, in surface coordinates, whose rectangle also spans the gap
    // between the clip rectangles.
    ASSERT_EQ(g_written.size(), 1u);
    EXPECT_EQ(g_written[0].left, 2);
    EXPECT_EQ(g_written[0].top, 1);
    EXPECT_EQ(g_written[0].right, 10);
    EXPECT_EQ(g_written[0].bottom, 6);
    // A window DC's pixels can be read back, offset by its origin.
    Canvas copy(2, 2, [](int, int) -> DWORD { return 0; });
    EXPECT_TRUE(BitBlt(copy.dc, 0, 0, 2, 2, window, 0, 0, SRCCOPY));
    EXPECT_EQ(At(*copy.surface, 1, 1), Code(1, 1));
    plat::DestroySurfaceDC(window);
    EXPECT_FALSE(plat::IsLiveDC(window));
}

TEST(StretchDIBits, EqualSizesCopyAndSourceRowsCountFromTheTop)
{
    Canvas source(4, 3, Code);
    Canvas target(4, 3, [](int, int) -> DWORD { return 0; });
    BITMAPINFO info{};
    info.bmiHeader = Header(4, 3, 24);
    // Source row 0 is the top row although the memory starts with the bottom one; counted from the
    // bottom, target (1, 1) would get Code(2, 1) instead. The result is the number of rows copied.
    EXPECT_EQ(StretchDIBits(target.dc, 1, 1, 2, 2, 2, 0, 2, 2, source.surface->bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(At(*target.surface, 1, 1), Code(2, 0));
    EXPECT_EQ(At(*target.surface, 2, 2), Code(3, 1));
    EXPECT_EQ(At(*target.surface, 0, 0), 0u);
    EXPECT_EQ(At(*target.surface, 3, 2), 0u);
}

TEST(StretchDIBits, ScalesToTheDestination)
{
    Canvas source(2, 2, Code);
    Canvas target(5, 4, [](int, int) -> DWORD { return 0; });
    BITMAPINFO info{};
    info.bmiHeader = Header(2, 2, 24);
    SetStretchBltMode(target.dc, COLORONCOLOR);
    EXPECT_NE(StretchDIBits(target.dc, 0, 0, 4, 4, 0, 0, 2, 2, source.surface->bits, &info, DIB_RGB_COLORS, SRCCOPY), 0);
    // Doubling turns each source pixel into a 2 by 2 block, hence the halved coordinates; column 4
    // lies outside the destination and stays 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(*target.surface, x, y), Code(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(At(*target.surface, 4, 0), 0u);
    // Shrinking by two picks one pixel of every two.
    Canvas small(1, 1, [](int, int) -> DWORD { return 0; });
    StretchDIBits(small.dc, 0, 0, 1, 1, 0, 0, 2, 2, source.surface->bits, &info, DIB_RGB_COLORS, SRCCOPY);
    // The lower right pixel of the four is taken unblended, though this DC never had its stretch
    // mode set.
    EXPECT_EQ(At(*small.surface, 0, 0), Code(1, 1));
}

TEST(FillRect, FillsWithTheBrushColourAndTheHollowBrushDrawsNothing)
{
    Canvas canvas(4, 4, [](int, int) -> DWORD { return 0; });
    // The bottom edge lies one row below the canvas and is clipped. Right and bottom are
    // exclusive, so column 3 stays untouched.
    RECT r{1, 1, 3, 5};
    EXPECT_EQ(FillRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
    EXPECT_EQ(At(*canvas.surface, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(At(*canvas.surface, 2, 3), 0xFFFFFFu);
    EXPECT_EQ(At(*canvas.surface, 3, 1), 0u);
    HBRUSH red = CreateSolidBrush(RGB(200, 10, 20));
    RECT all{0, 0, 4, 4};
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(At(*canvas.surface, 0, 0), RGB(200, 10, 20));
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(At(*canvas.surface, 3, 3), RGB(200, 10, 20));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(GetStockObject(GRAY_BRUSH)));   // stock objects stay
    EXPECT_NE(GetStockObject(GRAY_BRUSH), nullptr);
}

// A bitmap can be selected into one DC at a time and can't be deleted while selected. Putting the
// previous bitmap back releases it, and the size the DC reports follows whichever bitmap it holds.
TEST(SelectObject, ABitmapInUseCannotBeDeletedOrSelectedTwice)
{
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(first, 3, 2);
    HGDIOBJ previous = SelectObject(first, bitmap);
    EXPECT_NE(previous, nullptr);
    EXPECT_EQ(GetDeviceCaps(first, HORZRES), 3);
    EXPECT_EQ(GetDeviceCaps(first, VERTRES), 2);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(first, previous), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetDeviceCaps(first, HORZRES), 1);   // the empty canvas of a new memory DC
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_FALSE(DeleteDC(second));
}

TEST(DeviceContext, KeepsItsModesAndColours)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_NE(SetStretchBltMode(dc, COLORONCOLOR), 0);
    EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
    // Each setter returns the value it replaces, so the next call doubles as the check on the one
    // before; a new DC starts as OPAQUE.
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    SetTextColor(dc, RGB(1, 2, 3));
    EXPECT_EQ(SetTextColor(dc, 0), RGB(1, 2, 3));
    DeleteDC(dc);
}

TEST(PackedDib, MakesABitmapOrRefusesShortData)
{
    // A 40-byte header and one row: two pixels take 6 bytes, padded to 8.
    std::vector<uint8_t> data(40 + 8, 0);
    BITMAPINFOHEADER h = Header(2, 1, 24);
    std::memcpy(data.data(), &h, 40);
    // Pixels are stored blue, green, red, and the colour value keeps blue in its high byte, so
    // these bytes read as 0x102030.
    data[40] = 0x10, data[41] = 0x20, data[42] = 0x30;
    HBITMAP bitmap = plat::CreateBitmapFromPackedDib(data.data(), data.size());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(At(*plat::BitmapSurface(bitmap), 0, 0), 0x102030u);
    DeleteObject(bitmap);
    // The byte cut off is only row padding, yet the data is refused; the second call is too short
    // even for the header.
    EXPECT_EQ(plat::CreateBitmapFromPackedDib(data.data(), data.size() - 1), nullptr);
    EXPECT_EQ(plat::CreateBitmapFromPackedDib(data.data(), 20), nullptr);
}
