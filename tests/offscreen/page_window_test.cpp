// The page view against a real page window of the window system (headless
// backend): Refresh paints the whole page into the window at once, and the
// idle redraw copies only stale rectangles.
#include "app/main_loop.h"
#include "app/page_view_host.h"
#include "app/page_window.h"
#include "app/window_records.h"
#include "document/anim_doc.h"
#include "document/test_pictures.h"
#include "document/catalogue.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "platform/window_internal.h"
#include "view/anim_view.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testpics;

namespace {

constexpr uint32_t kBackground = 0x00405060;
// Colours are 0x00BBGGRR with red in the low byte, the same form that ScreenPixel returns.
constexpr uint32_t kRed = 0x000000FF;

uint32_t ScreenPixel(int x, int y)
{
    const plat::Surface& s = plat::ScreenSurface();
    const uint8_t* p = plat::SurfaceRow(s, y) + 3 * x;
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

class PageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::headless::Reset();
        ASSERT_NE(plat::StartBackend("headless", 1024, 768), nullptr);
        WindowClassRecord mainClass;
        mainClass.Fill(&DefWindowProcA, "PageTestMain", nullptr);
        RegisterClassExA(&mainClass);
        main = CreateWindowExA(0, "PageTestMain", "Plumwik", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        // The main window covers the screen from (0, 0) and the page sits at (90, 90) inside it,
        // so page pixel (x, y) is screen pixel (x + 90, y + 90).
        page = std::make_unique<CPageWindow>(&DefWindowProcA, "ChildWindowTemplateClass", nullptr, 90, 90, 844, 588, main);
        ASSERT_NE(page->getHWnd(), nullptr);
        g_pPageWindow = page.get();

        // Document, sprite observer and view are connected before ShowPage, because the view's
        // buffer is expected to exist as soon as the page is shown.
        view.SetDocument(&doc);
        view.SetHost(ProgramPageViewHost());
        doc.SetView(&view);
        doc.GetSpriteList().Observer().SetView(&view);
        // Both pictures must be on disk before they are asked for by name: the background by
        // ShowPage below, the sticker later by NewSticker.
        dir.WritePicture(PageBackgroundTable[1], Picture(844, 588, kBackground));
        dir.WritePicture(StickerImageTable[0], Picture(30, 20, kRed));
        doc.ShowPage(main, PageBackgroundTable[1], nullptr);
        ASSERT_NE(view.GetBuffer(), nullptr);
    }
    void TearDown() override
    {
        // The global is cleared first so that it does not point at a destroyed window. The page
        // window then goes before the window system and the backend that carry it.
        g_pPageWindow = nullptr;
        page.reset();
        plat::ResetWindowSystem();
        plat::StopBackend();
    }

    ScratchDir dir;
    HWND main = nullptr;
    std::unique_ptr<CPageWindow> page;
    CAnimDoc doc;
    CAnimView view;
};

TEST_F(PageWindowTest, RefreshPaintsTheWholePageAndMarksItStaleAgain)
{
    doc.NewSticker(StickerImageTable[0], 0, POINT{100, 50});
    view.Refresh();
    EXPECT_EQ(ScreenPixel(90, 90), kBackground);
    // The last pixel of the 844 by 588 page, which shows that the far corner was painted too.
    EXPECT_EQ(ScreenPixel(90 + 843, 90 + 587), kBackground);
    EXPECT_EQ(ScreenPixel(90 + 100, 90 + 50), kRed);
    EXPECT_NE(ScreenPixel(89, 89), kBackground) << "nothing outside the page window";
    // Refresh has already painted the page, yet it leaves one entry covering the whole page, so
    // the next idle redraw copies everything once more.
    ASSERT_EQ(view.StaleCount(), 1);
    EXPECT_EQ(view.StaleAt(0).right, 844);
    EXPECT_EQ(view.StaleAt(0).bottom, 588);
}

TEST_F(PageWindowTest, IdleRedrawCopiesTheMovedSticker)
{
    CSprite* sticker = doc.NewSticker(StickerImageTable[0], 0, POINT{100, 50});
    // Brings the window up to date and empties the list, so the second Redraw has just the move to
    // deal with.
    view.Redraw(page->getHWnd());
    EXPECT_EQ(ScreenPixel(190, 140), kRed);
    // No rectangle is added by hand: the move reaches the view through the sprite list's observer,
    // and both the old and the new place become stale. The sticker is 30 by 20, so the two places
    // do not overlap.
    sticker->MoveTo(300, 200);
    view.Redraw(page->getHWnd());
    EXPECT_EQ(ScreenPixel(190, 140), kBackground);
    EXPECT_EQ(ScreenPixel(390, 290), kRed);
    EXPECT_EQ(view.StaleCount(), 0);
}

}  // namespace
