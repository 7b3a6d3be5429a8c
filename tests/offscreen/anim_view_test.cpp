/*
 * Checks how a page's stickers are drawn over its background, by reading single pixels back. A
 * block of memory stands in for the page window: the view obtains its device contexts from two
 * functions here, which reach that memory through a global pointer. The fixture writes small
 * pictures to a scratch folder, links document and view, and shows a page. The tests then change
 * stickers through the document, call Redraw to bring the window up to date, and compare the
 * window or the view's own buffer with the expected colours.
 */
#include "document/anim_doc.h"
#include "document/test_pictures.h"
#include "document/catalogue.h"
#include "platform/gdi_internal.h"
#include "view/anim_view.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testpics;

namespace {

// The two functions below take no argument of the test's own, so the surface reaches them through
// this pointer; it is valid from SetUp to TearDown.
plat::Surface* g_pageSurface = nullptr;

HDC AcquirePageDC(HWND)
{
    return plat::CreateSurfaceDC(g_pageSurface, POINT{0, 0}, {RECT{0, 0, g_pageSurface->width, g_pageSurface->height}},
                                 nullptr);
}

int ReleasePageDC(HWND, HDC dc)
{
    plat::DestroySurfaceDC(dc);
    return 1;
}

// Colours are 0x00BBGGRR, so this one has blue 0x20, green 0x30 and red 0x40.
constexpr uint32_t kBackground = 0x00203040;
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kBlue = 0x00FF0000;

// A document and its view over a memory page window, linked both ways as
// the application links them.
class AnimViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 0xEE filling matches none of the test colours, so a pixel that was never painted
        // can't pass for a painted one.
        bytes.assign(static_cast<size_t>(plat::SurfaceStride(120)) * 90, 0xEE);
        surface = plat::Surface{120, 90, plat::SurfaceStride(120), bytes.data()};
        g_pageSurface = &surface;
        view.SetWindowDCSource(&AcquirePageDC, &ReleasePageDC);
        view.SetDocument(&doc);
        doc.SetView(&view);
        doc.GetSpriteList().Observer().SetView(&view);

        dir.WritePicture(PageBackgroundTable[1], Picture(120, 90, kBackground));
        Picture red(20, 20, kRed);
        // Magenta marks a transparent pixel. With the sticker placed at (10, 10) this one falls on
        // (15, 15) of the page.
        red.At(5, 5) = kMagenta;
        dir.WritePicture(StickerImageTable[0], red);
        Picture blue(20, 20, kBlue);
        blue.At(0, 0) = kMagenta;
        dir.WritePicture(StickerImageTable[1], blue);
        // Comes last: the picture files must exist by now, and the view must be linked to hear of
        // the new background.
        doc.ShowPage(nullptr, PageBackgroundTable[1], nullptr);
    }
    void TearDown() override { g_pageSurface = nullptr; }

    // The surface stores blue, green, red; the bytes are put together in reverse so that the
    // result compares directly with the colour constants.
    uint32_t Window(int x, int y) const
    {
        const uint8_t* p = plat::SurfaceRow(surface, y) + 3 * x;
        return p[2] | (p[1] << 8) | (p[0] << 16);
    }

    // Members are destroyed from the last to the first, so the view and the document go before the
    // surface and the bytes it points into.
    ScratchDir dir;
    std::vector<uint8_t> bytes;
    plat::Surface surface;
    CAnimDoc doc;
    CAnimView view;
};

TEST_F(AnimViewTest, NewBackgroundMarksTheWholePageStale)
{
    ASSERT_NE(view.GetBuffer(), nullptr);
    EXPECT_EQ(view.GetBuffer()->Width(), 120);
    ASSERT_EQ(view.StaleCount(), 1);
    const RECT whole = view.StaleAt(0);
    EXPECT_EQ(whole.right, 120);
    EXPECT_EQ(whole.bottom, 90);
    view.Redraw(nullptr);
    EXPECT_EQ(Window(0, 0), kBackground);
    EXPECT_EQ(Window(119, 89), kBackground);
}

TEST_F(AnimViewTest, StickersAreComposedBottomUpOverTheBackground)
{
    view.Redraw(nullptr);
    CSprite* red = doc.NewSticker(StickerImageTable[0], 0, POINT{10, 10});
    CSprite* blue = doc.NewSticker(StickerImageTable[1], 1, POINT{20, 20});
    ASSERT_TRUE(red && blue);
    view.Redraw(nullptr);
    EXPECT_EQ(Window(16, 15), kRed);
    EXPECT_EQ(Window(15, 15), kBackground) << "red's transparent pixel";
    // Blue's corner (0, 0) lies over red's own pixel (10, 10).
    EXPECT_EQ(Window(20, 20), kRed) << "blue's transparent corner shows red below";
    EXPECT_EQ(Window(25, 25), kBlue) << "blue is on top";
    EXPECT_EQ(Window(9, 9), kBackground);

    red->SetDepth(kStickerFrontDepth);   // red to the front
    view.Redraw(nullptr);
    EXPECT_EQ(Window(25, 25), kRed);
    EXPECT_EQ(Window(20, 20), kRed);

    // Red now covers columns 100 to 119 and rows 80 to 99, of which rows 80 to 89 are on the page.
    // The redraw must also repair the place it left, where blue shows again at (25, 25).
    red->MoveTo(100, 80);   // partly off the page
    view.Redraw(nullptr);
    EXPECT_EQ(Window(16, 15), kBackground);
    EXPECT_EQ(Window(25, 25), kBlue);
    EXPECT_EQ(Window(119, 89), kRed);
}

TEST_F(AnimViewTest, ComposeCoversOnlyTheArea)
{
    view.Redraw(nullptr);
    doc.NewSticker(StickerImageTable[0], 0, POINT{10, 10});
    while (view.StaleCount()) view.Redraw(nullptr);
    // Scribble over the buffer, then compose half of the sticker.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) view.GetBuffer()->PixelAddress(x, y)[0] = 0x99;
    // Right and bottom are exclusive: columns 10 to 19 and rows 10 to 29. The checks at (15, 30)
    // and (20, 12) therefore stand on the first row and the first column outside.
    const RECT half{10, 10, 20, 30};
    view.Compose(&half);
    EXPECT_EQ(PixelOf(*view.GetBuffer(), 12, 12), kRed);
    EXPECT_EQ(PixelOf(*view.GetBuffer(), 15, 15), kBackground);
    // The scribble changed the blue byte alone, so an untouched background pixel reads 0x00993040
    // instead of 0x00203040.
    const uint32_t scribbled = (kBackground & 0x0000FFFFu) | 0x00990000u;
    EXPECT_EQ(PixelOf(*view.GetBuffer(), 15, 30), scribbled) << "below the area nothing was composed";
    EXPECT_EQ(PixelOf(*view.GetBuffer(), 20, 12), (kRed & 0x0000FFFFu) | 0x00990000u)
        << "right of the area nothing was composed";
}

TEST_F(AnimViewTest, RefreshWithoutAPageWindowDoesNothing)
{
    // Empties the stale list that showing the page has filled, so that the count below tells what
    // Refresh added.
    view.Redraw(nullptr);
    view.Refresh();
    EXPECT_EQ(view.StaleCount(), 0);
}

}  // namespace
