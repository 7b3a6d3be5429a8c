/*
 * Exercises a view that composes into an off-screen buffer, copies stale rectangles to a window
 * and prints the buffer inside a rounded frame. Memory surfaces take the place of the window and
 * the printer, so results are read back pixel by pixel. A subclass fills the area it is asked to
 * compose with one colour and records it; in the first fixture the DC source writes into that same
 * record through a global pointer, so the order of composing and copying can be compared. The
 * globals exist because the DC source is a pair of plain functions, and they must be set before a
 * view draws.
 */
#include "document/anim_doc.h"
#include "document/test_pictures.h"
#include "imaging/offscreen_buffer.h"
#include "platform/gdi_internal.h"
#include "view/anim_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testpics;

namespace {

// A memory surface stands in for the window (and another for the printer);
// the view's DC source hands out DCs over it and counts them.
struct MemorySurface {
    explicit MemorySurface(int w, int h, uint8_t fill = 0xEE) : bytes(static_cast<size_t>(plat::SurfaceStride(w)) * h, fill)
    {
        surface.width = w;
        surface.height = h;
        surface.stride = plat::SurfaceStride(w);
        // Points into this object's own vector, so a copied MemorySurface would still draw into
        // the bytes of the one it was copied from.
        surface.bits = bytes.data();
    }
    uint32_t Pixel(int x, int y) const
    {
        // Pixels are three bytes in blue, green, red order and come back as 0x00BBGGRR, so the
        // bytes 12 34 56 read as 0x00123456.
        const uint8_t* p = plat::SurfaceRow(surface, y) + 3 * x;
        return p[2] | (p[1] << 8) | (p[0] << 16);
    }
    // The clip list is one rectangle covering the whole surface. The caller owns the returned DC
    // and hands it to DestroySurfaceDC while this surface still exists.
    HDC MakeDC() { return plat::CreateSurfaceDC(&surface, POINT{0, 0}, {RECT{0, 0, surface.width, surface.height}}, nullptr); }

    std::vector<uint8_t> bytes;
    plat::Surface surface;
};

// AcquireWindowDC dereferences this without a check, so it has to be set before a view is allowed
// to draw.
MemorySurface* g_window = nullptr;
// May stay null, in which case DC requests go unrecorded and an event list holds compose entries
// alone.
std::vector<std::string>* g_events = nullptr;

HDC AcquireWindowDC(HWND)
{
    if (g_events) g_events->push_back("dc");
    return g_window->MakeDC();
}

int ReleaseWindowDC(HWND, HDC dc)
{
    plat::DestroySurfaceDC(dc);
    return 1;
}

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Composes by painting each area in one colour, and records the areas.
class PaintingView : public COffScreenBufferView {
public:
    void Compose(const RECT* area) override
    {
        // The area is logged as requested, before clipping, so a test can tell what the view asked
        // for from what was painted.
        events.push_back("compose " + Text(*area));
        RECT inside;
        GetBufferRect(&inside);
        // Keeps PixelAddress inside the buffer. With a 100 by 80 buffer, the area 90,70,130,95 is
        // painted as 90,70,100,80, and an area wholly outside paints nothing.
        if (!IntersectRect(&inside, &inside, area)) return;
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x) {
                BYTE* p = GetBuffer()->PixelAddress(x, y);
                // Same byte order as MemorySurface::Pixel, so a copied pixel compares equal to
                // colour without conversion.
                p[0] = static_cast<BYTE>(colour >> 16);
                p[1] = static_cast<BYTE>(colour >> 8);
                p[2] = static_cast<BYTE>(colour);
            }
    }
    uint32_t colour = 0x00123456;
    std::vector<std::string> events;
};

class OffScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_window = &window;
        g_events = &view.events;
        view.SetWindowDCSource(&AcquireWindowDC, &ReleaseWindowDC);
        Paint(background, Picture(100, 80, 0));
        // The buffer takes its 100 by 80 size from the background. The window is larger, 120 by
        // 100, so a copy that ran past the buffer's edge would be visible.
        ASSERT_EQ(view.CreateBuffer(nullptr, &background), 1);
        // Drops anything recorded during set-up, so a test's list begins with its own first
        // action.
        view.events.clear();
    }
    void TearDown() override
    {
        // Both globals point into this fixture, which is destroyed after the test, so neither may
        // outlive it.
        g_window = nullptr;
        g_events = nullptr;
    }

    std::vector<std::string> Stale() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < view.StaleCount(); ++i) out.push_back(Text(view.StaleAt(i)));
        return out;
    }

    MemorySurface window{120, 100};
    CDIB background{32, 32};
    PaintingView view;
};

struct MergeCase {
    const char* name;
    std::vector<RECT> added;
    std::vector<std::string> expected;   // from the front (newest)
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class StaleMerging : public OffScreenTest, public ::testing::WithParamInterface<MergeCase> {};

// A new rectangle is compared with the front entry. If the two overlap, the front grows to their
// union; otherwise the new one becomes the front, even when it overlaps something older.
TEST_P(StaleMerging, OnlyTheNewestEntryAbsorbs)
{
    for (const RECT& r : GetParam().added) view.AddDirtyRect(r);
    EXPECT_EQ(Stale(), GetParam().expected);
}

// Right and bottom edges are exclusive, so 0,0,10,10 and 10,0,20,10 share no pixel and stay
// separate. In the fourth case 55,0,58,58 meets the front 50,50,60,60 in rows 50 to 57, and the
// union is 50,0,60,60.
INSTANTIATE_TEST_SUITE_P(OffScreen, StaleMerging, ::testing::Values(
    MergeCase{"Overlapping", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {"0,0,20,20"}},
    MergeCase{"TouchingEdge", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {"10,0,20,10", "0,0,10,10"}},
    MergeCase{"OlderOverlapNotNewest", {{0, 0, 10, 10}, {50, 50, 60, 60}, {5, 5, 15, 15}},
              {"5,5,15,15", "50,50,60,60", "0,0,10,10"}},
    MergeCase{"GrownFrontNotMergedAgain", {{0, 0, 10, 10}, {50, 50, 60, 60}, {55, 0, 58, 58}},
              {"50,0,60,60", "0,0,10,10"}},
    MergeCase{"Contained", {{0, 0, 30, 30}, {5, 5, 6, 6}, {1, 1, 2, 2}}, {"0,0,30,30"}},
    MergeCase{"Identical", {{3, 3, 9, 9}, {3, 3, 9, 9}}, {"3,3,9,9"}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST_F(OffScreenTest, RedrawComposesEverythingBeforeCopyingAnything)
{
    view.AddDirtyRect(RECT{0, 0, 10, 10});
    view.AddDirtyRect(RECT{50, 50, 60, 60});
    view.Redraw(nullptr);
    // The list is worked from the front, so the rectangle added last is composed first. One DC is
    // taken for each stale rectangle, and not before the buffer is complete.
    EXPECT_EQ(view.events, (std::vector<std::string>{"compose 50,50,60,60", "compose 0,0,10,10", "dc", "dc"}));
    EXPECT_EQ(view.StaleCount(), 0);
    EXPECT_EQ(window.Pixel(0, 0), view.colour);
    EXPECT_EQ(window.Pixel(55, 55), view.colour);
    EXPECT_EQ(window.Pixel(20, 20), 0x00EEEEEEu) << "only stale rectangles are copied";

    view.events.clear();
    view.Redraw(nullptr);
    EXPECT_TRUE(view.events.empty()) << "an empty list composes and copies nothing";
}

TEST_F(OffScreenTest, StaleRectanglePartlyOutsideIsClippedOnlyForTheCopy)
{
    // Reaches 30 pixels past the buffer's right edge and 15 past its bottom, while the window
    // still has pixels at (100, 79) and (99, 80) to show a spill.
    view.AddDirtyRect(RECT{90, 70, 130, 95});
    view.Redraw(nullptr);
    ASSERT_EQ(view.events.front(), "compose 90,70,130,95");
    EXPECT_EQ(window.Pixel(99, 79), view.colour);
    EXPECT_EQ(window.Pixel(100, 79), 0x00EEEEEEu) << "nothing beyond the buffer reaches the window";
    EXPECT_EQ(window.Pixel(99, 80), 0x00EEEEEEu);
}

TEST_F(OffScreenTest, RectangleHelpers)
{
    RECT r;
    view.GetBufferRect(&r);
    EXPECT_EQ(Text(r), "0,0,100,80");
    // The frame adds two pixels on each side while the origin stays at zero, giving 100 + 4 by 80
    // + 4.
    view.GetFramedRect(&r);
    EXPECT_EQ(Text(r), "0,0,104,84");
}

TEST(OffScreenFailure, NoBufferForgetsAndPrintsNothing)
{
    ScratchDir dir;
    MemorySurface window(10, 10);
    g_window = &window;
    PaintingView view;
    view.SetWindowDCSource(&AcquireWindowDC, &ReleaseWindowDC);
    dir.StartLog();
    EXPECT_EQ(view.CreateBuffer(nullptr, nullptr), 0);
    EXPECT_EQ(view.GetBuffer(), nullptr);
    EXPECT_EQ(dir.LogMessages(), std::vector<std::string>{"Failed to create off screen dib"});
    view.AddDirtyRect(RECT{0, 0, 5, 5});
    view.Redraw(nullptr);
    EXPECT_EQ(view.StaleCount(), 0);
    // The DC source does not log here because g_events is null, so the empty list shows that
    // nothing was composed.
    EXPECT_TRUE(view.events.empty());
    MemorySurface printer(10, 10);
    HDC dc = printer.MakeDC();
    view.PrintPage(dc, RECT{0, 0, 10, 10});
    plat::DestroySurfaceDC(dc);
    EXPECT_EQ(printer.Pixel(0, 0), 0x00EEEEEEu);
    g_window = nullptr;
}

// The printed page: an 844 by 588 page in a two-pixel black frame with
// rounded corners, stretched here one to one onto an 848 by 592 printer page.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_window = &window;
        view.SetWindowDCSource(&AcquireWindowDC, &ReleaseWindowDC);
        Paint(background, Picture(844, 588, 0));
        ASSERT_EQ(view.CreateBuffer(nullptr, &background), 1);
        // PrintPage composes the whole buffer again, so this colour, not the background picture,
        // is what appears on paper.
        view.colour = kPage;
    }
    void TearDown() override { g_window = nullptr; }

    void Print()
    {
        HDC dc = printer.MakeDC();
        view.PrintPage(dc, RECT{0, 0, 848, 592});
        plat::DestroySurfaceDC(dc);
    }

    static constexpr uint32_t kPage = 0x00336699;
    static constexpr uint32_t kWhite = 0x00FFFFFF;
    static constexpr uint32_t kBlack = 0;
    MemorySurface window{844, 588};
    // The grey fill sets untouched paper apart from the white that printing puts into the corners.
    MemorySurface printer{848, 592, 0x77};
    CDIB background{32, 32};
    PaintingView view;
};

TEST_F(PrintTest, FramedImageHasRoundedCornersBothWays)
{
    RECT framed;
    view.GetFramedRect(&framed);
    EXPECT_EQ(Text(framed), "0,0,848,592");
    Print();

    // The frame's outer corner is white along a 6-row curve, {6, 4, 3, 2, 1, 1}.
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    // A curve entry is the length of the run in one row. Outer row 0 is white for x 0 to 5 and
    // black from 6; row 1 is white for x 0 to 3. The page starts two pixels in, so its first run
    // of 7 covers x 2 to 8 in printer row 2, and x 9 shows the page. On the right, x mirrors to
    // 847 - x.
    const Probe probes[] = {
        {0, 0, kWhite}, {5, 0, kWhite}, {6, 0, kBlack}, {3, 1, kWhite}, {4, 1, kBlack},
        {0, 5, kWhite}, {1, 5, kBlack}, {0, 6, kBlack}, {1, 300, kBlack}, {0, 300, kBlack},
        // The page's own corner is black along a 7-row curve, {7, 4, 3, 2, 1, 1, 1}.
        {2, 2, kBlack}, {8, 2, kBlack}, {9, 2, kPage}, {5, 3, kBlack}, {6, 3, kPage},
        {2, 8, kBlack}, {3, 8, kPage}, {2, 9, kPage}, {2, 300, kPage}, {400, 2, kPage},
        // The other corners mirror it.
        {847, 591, kWhite}, {842, 591, kWhite}, {841, 591, kBlack}, {845, 589, kBlack},
        {839, 589, kBlack}, {838, 589, kPage}, {847, 0, kWhite}, {0, 591, kWhite},
        {845, 2, kBlack}, {2, 589, kBlack}, {845, 300, kPage}, {846, 300, kBlack},
    };
    for (const Probe& p : probes) EXPECT_EQ(printer.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(PrintTest, PrintingLogsAndLeavesTheStaleListAlone)
{
    ScratchDir dir;
    // Lies inside the area that printing composes, so the test would notice if composing for print
    // consumed the entry.
    view.AddDirtyRect(RECT{1, 1, 2, 2});
    dir.StartLog();
    Print();
    EXPECT_EQ(dir.LogMessages(), (std::vector<std::string>{
                                     "rcDIB.left 0 top 0 right 844 bottom 588",
                                     "rcDraw->left 0 top 0 right 848 bottom 592",
                                     "COffScreenBufferView::DrawToPrinter: Using StretchDIBits to draw"}));
    EXPECT_EQ(view.StaleCount(), 1);
    EXPECT_EQ(view.events.front(), "compose 0,0,844,588");
}

TEST_F(PrintTest, RedrawAfterPrintingShowsTheRealCorner)
{
    Print();
    EXPECT_EQ(PixelOf(*view.GetBuffer(), 0, 0), kBlack) << "printing rounds the buffer itself";
    view.colour = 0x00010203;
    // The rounding stays in the buffer until that area is composed again. This rectangle covers
    // the whole corner, whose curve is seven pixels wide and high, so new pixels replace the black
    // before the copy.
    view.AddDirtyRect(RECT{0, 0, 10, 10});
    view.Redraw(nullptr);
    EXPECT_EQ(PixelOf(*view.GetBuffer(), 0, 0), 0x00010203u);
    EXPECT_EQ(window.Pixel(0, 0), 0x00010203u);
}

TEST_F(PrintTest, PlacementScalesTheFramedImage)
{
    // Half of 848 by 592 is 424 by 296. The extra ten pixels form a margin at the left and top,
    // which makes (433, 305) the last printed pixel.
    MemorySurface sheet(424 + 10, 296 + 10, 0x77);
    HDC dc = sheet.MakeDC();
    view.PrintPage(dc, RECT{10, 10, 424, 296});   // x, y, width, height: half size at (10, 10)
    plat::DestroySurfaceDC(dc);
    EXPECT_EQ(sheet.Pixel(9, 9), 0x00777777u);
    EXPECT_EQ(sheet.Pixel(10, 10), kWhite);
    EXPECT_EQ(sheet.Pixel(200, 150), kPage);
    EXPECT_EQ(sheet.Pixel(433, 305), kWhite);
}

TEST(OffScreenSlots, VirtualOperationsKeepTheirOrder)
{
    // Slot numbers follow declaration order, so adding, removing or moving a virtual member shifts
    // those after it. The destructor's two entries fill slots 1 and 2, and SetDocument comes
    // directly after GetFramedRect.
    EXPECT_EQ(VirtualSlot(&COffScreenBufferView::Compose), 0);
    EXPECT_EQ(VirtualSlot(&COffScreenBufferView::GetBufferRect), 3);   // the destructor takes two
    EXPECT_EQ(VirtualSlot(&COffScreenBufferView::GetFramedRect), 4);
    EXPECT_EQ(VirtualSlot(&CAnimView::SetDocument), 5);
}

}  // namespace
