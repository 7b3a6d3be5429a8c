/*
 * Checks a single sprite: its rectangle, hit testing, drawing, change reports, stored record,
 * loading and virtual table layout. The fixture paints a picture with transparent and blue marks
 * at mirrored columns, so that flipped and unflipped reads give different answers, and attaches an
 * observer that keeps a copy of each report. The standalone tests build their own sprites and use
 * a scratch directory for files and log messages, except the layout test, which needs no sprite at
 * all.
 */
#include "document/binary_stream.h"
#include "document/sprite.h"
#include "document/test_pictures.h"
#include "document/cell_sprite.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testpics;

namespace {

// Holds copies of the rectangles, so a report can still be compared after the sprite has moved on.
struct Report {
    int change;
    RECT first;
    bool hasSecond;
    RECT second;
};

class RecordingObserver : public CSpriteObserver {
public:
    void OnSpriteChanged(CSprite*, int change, const RECT* first, const RECT* second) override
    {
        // A missing rectangle is stored as all zeros; hasSecond is what tells a missing second one
        // from a real empty one.
        reports.push_back({change, first ? *first : RECT{}, second != nullptr, second ? *second : RECT{}});
    }
    std::vector<Report> reports;
};

// RECT is a plain Windows structure without an equality operator, so the four edges are compared
// one by one.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kBlue = 0x00FF0000;

// 40 by 30 at (100, 50): opaque red except one magenta pixel at (5, 5) and
// a blue column at x = 37 (Width - 3).
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Picture picture(40, 30, kRed);
        picture.At(5, 5) = kMagenta;
        for (int y = 0; y < 30; ++y) picture.At(37, y) = kBlue;
        // Column 2 mirrors to 40 - 1 - 2 = 37, the blue column, so in row 0 a flip swaps a
        // transparent pixel with an opaque one.
        picture.At(2, 0) = kMagenta;
        Paint(sprite, picture);
        // Attached after the painting, so the reports start empty for each test.
        sprite.SetObserver(&observer);
    }

    // Must stay above the sprite: members are initialised in order of declaration, and the
    // sprite's initialiser takes this address.
    POINT at{100, 50};
    CSprite sprite{3, 7, &at};
    RecordingObserver observer;
};

TEST_F(SpriteTest, RectangleAndHitTestFollowThePicture)
{
    // The right and bottom edges are exclusive: 100 + 40 = 140 and 50 + 30 = 80, so (139, 79) is
    // the last point that can hit.
    EXPECT_TRUE(Same(sprite.GetRect(), RECT{100, 50, 140, 80}));
    EXPECT_TRUE(sprite.HitTest(100, 50));
    EXPECT_FALSE(sprite.HitTest(105, 55)) << "magenta is transparent";
    EXPECT_TRUE(sprite.HitTest(106, 55));
    EXPECT_FALSE(sprite.HitTest(140, 60)) << "right edge is exclusive";
    EXPECT_FALSE(sprite.HitTest(99, 60));
    EXPECT_FALSE(sprite.HitTest(120, 80));
    EXPECT_TRUE(sprite.HitTest(139, 79));
}

TEST_F(SpriteTest, OutsideHitTestReadsNoPixel)
{
    ScratchDir dir;
    dir.StartLog();
    // One column past the right edge, and below one row above the top. The empty log shows that
    // the bounds are tested before the picture is asked for a pixel.
    EXPECT_FALSE(sprite.HitTest(140, 60));
    EXPECT_FALSE(sprite.HitTest(100, 49));
    EXPECT_TRUE(dir.LogMessages().empty()) << "no out-of-range pixel read";
}

TEST_F(SpriteTest, FlippedHitTestReadsTheMirroredPixel)
{
    // Unflipped, (x + 2, y) is picture pixel (2, 0): magenta.
    EXPECT_FALSE(sprite.HitTest(102, 50));
    sprite.ToggleFlip();
    EXPECT_TRUE(sprite.IsFlipped());
    // Flipped, it is picture pixel (Width - 3, 0) = (37, 0): blue, opaque.
    EXPECT_TRUE(sprite.HitTest(102, 50));
    // Picture pixel (2, 0) now shows at x + 37.
    EXPECT_FALSE(sprite.HitTest(137, 50));
    sprite.ToggleFlip();
    EXPECT_FALSE(sprite.HitTest(102, 50));
    EXPECT_TRUE(sprite.HitTest(137, 50));
}

TEST_F(SpriteTest, DrawHonoursKeyClipAndFlip)
{
    CDIB target(32, 32);
    const uint32_t kGreen = 0x0000FF00;
    Paint(target, Picture(200, 100, kGreen));

    // An edge-touching clip draws nothing.
    RECT edge{140, 50, 160, 80};
    sprite.Draw(&target, &edge);
    // The clip starts at 140, where the sprite's exclusive right edge lies, so even the last
    // column, 139, must stay green.
    EXPECT_EQ(PixelOf(target, 139, 60), kGreen);

    RECT clip{100, 50, 110, 60};
    sprite.Draw(&target, &clip);
    EXPECT_EQ(PixelOf(target, 100, 50), kRed);
    EXPECT_EQ(PixelOf(target, 105, 55), kGreen) << "the key colour leaves the target alone";
    // This point lies inside the sprite, so only the clip's exclusive right edge can keep it
    // green.
    EXPECT_EQ(PixelOf(target, 110, 50), kGreen) << "outside the clip";

    sprite.ToggleFlip();
    sprite.Draw(&target, nullptr);
    // Row 51 is picture row 1, because row 0 has the magenta pixel at column 2. Here 39 - 2 = 37
    // gives blue, and at x = 137 the source is column 2, which is red in this row.
    EXPECT_EQ(PixelOf(target, 102, 51), kBlue) << "column 37 mirrored to column 2";
    EXPECT_EQ(PixelOf(target, 137, 51), kRed);

    sprite.Hide();
    // The target is repainted because the flipped draw left red at the point checked below, which
    // would hide whether the hidden sprite drew.
    Paint(target, Picture(200, 100, kGreen));
    sprite.Draw(&target, nullptr);
    EXPECT_EQ(PixelOf(target, 110, 60), kGreen) << "a hidden sprite draws nothing";
}

TEST_F(SpriteTest, ChangesAreReportedAsTheyHappen)
{
    // A move to the same place is still reported, with the old and new rectangles equal.
    sprite.MoveTo(100, 50);
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].change, SPRITE_MOVED);
    EXPECT_TRUE(Same(observer.reports[0].first, observer.reports[0].second));

    sprite.MoveTo(110, 60);
    ASSERT_EQ(observer.reports.size(), 2u);
    EXPECT_TRUE(Same(observer.reports[1].first, RECT{100, 50, 140, 80}));
    EXPECT_TRUE(Same(observer.reports[1].second, RECT{110, 60, 150, 90}));

    sprite.SetDepth(sprite.GetDepth());
    EXPECT_EQ(observer.reports.size(), 2u) << "an unchanged depth tells nobody";
    // A depth change moves nothing, so its report carries the current rectangle only and no second
    // one.
    sprite.SetDepth(25);
    ASSERT_EQ(observer.reports.size(), 3u);
    EXPECT_EQ(observer.reports[2].change, SPRITE_DEPTH_CHANGED);
    EXPECT_TRUE(Same(observer.reports[2].first, RECT{110, 60, 150, 90}));
    EXPECT_FALSE(observer.reports[2].hasSecond);

    // None of these four calls reports, so a caller that needs the change on screen has to ask for
    // it, for instance with Invalidate.
    sprite.SetDepthQuiet(30);
    sprite.ToggleFlip();
    sprite.Hide();
    sprite.Show();
    EXPECT_EQ(observer.reports.size(), 3u);
    EXPECT_EQ(sprite.GetDepth(), 30);

    sprite.Invalidate(RECT{1, 2, 3, 4});
    ASSERT_EQ(observer.reports.size(), 4u);
    EXPECT_EQ(observer.reports[3].change, SPRITE_REDRAW);
    EXPECT_TRUE(Same(observer.reports[3].first, RECT{1, 2, 3, 4}));
}

TEST(Sprite, RecordIsFiveLittleEndianIntegers)
{
    ScratchDir dir;
    POINT at{-20, 300};
    CSprite sprite(1, 7, &at);
    sprite.SetDepthQuiet(12);
    sprite.SetFlipped(1);
    const std::string path = (dir.Path() / "record.bin").string();
    sprite.WriteToFile(path);
    // Catalogue index 7, x = -20 as 0xFFFFFFEC, y = 300 as 0x12C, depth 12 and flip 1. The
    // sprite's id, 1 here, is not part of the record.
    const std::vector<uint8_t> expected = {0x07, 0, 0, 0, 0xEC, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0, 0,
                                           0x0C, 0, 0, 0, 0x01, 0, 0, 0};
    EXPECT_EQ(ReadBytes(path), expected);

    CSprite back;
    back.ReadFromFile(path);
    EXPECT_EQ(back.GetCatalogueIndex(), 7);
    EXPECT_EQ(back.GetX(), -20);
    EXPECT_EQ(back.GetY(), 300);
    EXPECT_EQ(back.GetDepth(), 12);
    EXPECT_TRUE(back.IsFlipped());

    // A damaged file may store any non-zero value; it is written back as 1.
    sprite.SetFlipped(5);
    // The path is reused, so the comparison also shows that writing replaces the old record
    // instead of adding to it.
    sprite.WriteToFile(path);
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(Sprite, ShortRecordRaisesEndOfFile)
{
    ScratchDir dir;
    const std::string path = (dir.Path() / "short.bin").string();
    // Two of the five integers, 8 bytes of 20, so reading fails at y.
    WriteBytes(path, FileBytes().Int(5).Int(6).bytes);
    CSprite back;
    try {
        back.ReadFromFile(path);
        FAIL() << "no error raised";
    } catch (const StreamError& e) {
        EXPECT_STREQ(e.text, "unexpected end of file");
    }
    // Fields are filled as they are read, so a failed read leaves a partly changed sprite: index
    // and x are new, y keeps its initial 0.
    EXPECT_EQ(back.GetCatalogueIndex(), 5);
    EXPECT_EQ(back.GetX(), 6);
    EXPECT_EQ(back.GetY(), 0);
}

TEST(Sprite, LoadingSetsTheKeyAndFailureIsLogged)
{
    ScratchDir dir;
    Picture picture(3, 2, kRed);
    dir.WritePicture("\\data3\\s0101.dat", picture);
    CSprite sprite(0, 0, nullptr);
    EXPECT_TRUE(sprite.Load("\\data3\\s0101.dat"));
    EXPECT_EQ(sprite.Width(), 3);
    EXPECT_EQ(sprite.GetKey(), kMagenta);

    // Logging starts after the successful load, so the messages come from the failing one. Only
    // the last is compared, which leaves room for others before it.
    dir.StartLog();
    EXPECT_FALSE(sprite.Load("\\data3\\nothere.dat"));
    const auto log = dir.LogMessages();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Failed to load Sprite; LPSTR");
}

TEST(Sprite, VirtualOperationsKeepTheirSlots)
{
    // Slots 0 to 3 are the picture's (the destructor takes two entries).
    EXPECT_EQ(VirtualSlot(&CSprite::Height), 2);
    // The numbers pin the order in which virtual functions are declared. A new one placed between
    // existing ones shifts those after it and fails here.
    EXPECT_EQ(VirtualSlot(&CSprite::GetRect), 4);
    EXPECT_EQ(VirtualSlot(&CSprite::GetX), 5);
    EXPECT_EQ(VirtualSlot(&CSprite::SetDepthQuiet), 8);
    EXPECT_EQ(VirtualSlot(&CSprite::Draw), 9);
    // Load is overloaded, so the cast is needed to pick which member's slot is asked for.
    EXPECT_EQ(VirtualSlot(static_cast<bool (CSprite::*)(CFile&)>(&CSprite::Load)), 10);
    EXPECT_EQ(VirtualSlot(static_cast<bool (CSprite::*)(const char*)>(&CSprite::Load)), 11);
    EXPECT_EQ(VirtualSlot(&CSprite::HitTest), 15);
    EXPECT_EQ(VirtualSlot(&CSprite::GetCatalogueIndex), 19);
    EXPECT_EQ(VirtualSlot(&CSprite::ToggleFlip), 25);
    EXPECT_EQ(VirtualSlot(&CSprite::ReadFromFile), 29);
    // The record operations belong to the second base; g++ also lists their
    // overriders in the primary table (two entries after ReadFromFile), so
    // the cell sprite's own operations start two entries later.
    EXPECT_EQ(VirtualSlot(&CSerializable::Serialize), 0);
    EXPECT_EQ(VirtualSlot(&CSerializable::DeSerialize), 1);
    EXPECT_EQ(VirtualSlot(&CSprite::Serialize), 30);
    // Slots 30 and 31 go to the two record overriders, so the first operation the cell sprite adds
    // lands at 32.
    EXPECT_EQ(VirtualSlot(&CCellSprite::GetRows), 32);
    EXPECT_EQ(VirtualSlot(&CCellSprite::SetRows), 36);
    EXPECT_EQ(VirtualSlot(&CCellSprite::GetCellWidth), 41);
}

}  // namespace
