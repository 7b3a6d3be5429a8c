/*
 * Tests a sprite that shows one cell of a picture divided into rows and columns. The sheet gives
 * each piece its own colour and its own transparent pixel, so a drawn pixel or a hit test reveals
 * which cell was used. Setting the row and column counts determines the cell size, choosing a row
 * or column selects the cell, and drawing, hit testing and the sprite's rectangle then follow that
 * cell. An observer counts the changes reported, and the log shows why a setting was refused.
 */
#include "document/test_pictures.h"
#include "document/cell_sprite.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testpics;

namespace {

class CountingObserver : public CSpriteObserver {
public:
    void OnSpriteChanged(CSprite*, int change, const RECT* first, const RECT*) override
    {
        changes.push_back(change);
        // Copied so that the test can read the rectangle after the callback has returned.
        last = *first;
    }
    std::vector<int> changes;
    RECT last{};
};

// A 32 by 8 sheet of four 8 by 8 pieces: piece c is colour c + 1 with one
// transparent pixel at (c, c) of the piece, so each piece is told apart by
// both its colour and its hole.
Picture Sheet(int width = 32, int height = 8)
{
    Picture sheet(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sheet.At(x, y) = static_cast<uint32_t>(x / 8 + 1);
    // The holes fall at sheet columns 0, 9, 18 and 27 in rows 0 to 3. The second condition stops
    // the loop before a hole would land outside a narrower sheet.
    for (int c = 0; c < 4 && c * 8 + c < width; ++c) sheet.At(c * 8 + c, c) = kMagenta;
    return sheet;
}

class CellSpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Paint(sprite, Sheet());
        ASSERT_EQ(sprite.SetColumns(4), 1);
        ASSERT_EQ(sprite.SetRows(1), 1);
        sprite.MoveTo(100, 200);
        // Attached last, so that setting the grid and moving the sprite leave no entries in the
        // observer's list.
        sprite.SetObserver(&observer);
    }
    CCellSprite sprite{5};
    CountingObserver observer;
};

TEST_F(CellSpriteTest, GridGivesEqualCells)
{
    EXPECT_EQ(sprite.GetCellWidth(), 8);
    EXPECT_EQ(sprite.GetCellHeight(), 8);
    const RECT r = sprite.GetRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 108);
    EXPECT_EQ(r.bottom, 208);
    EXPECT_EQ(sprite.SetColumn(3), 1);
    CDIB target(32, 32);
    Paint(target, Picture(120, 220, 0x00ABCDEF));
    sprite.Draw(&target, nullptr);
    EXPECT_EQ(PixelOf(target, 100, 200), 4u) << "column 3 starts at sheet pixel (24, 0)";
    EXPECT_EQ(PixelOf(target, 103, 203), 0x00ABCDEFu) << "its transparent pixel";
    EXPECT_EQ(PixelOf(target, 108, 200), 0x00ABCDEFu) << "one cell wide";
}

TEST(CellSprite, CountsThatDoNotDivideDropTheRest)
{
    CCellSprite sprite(1);
    Paint(sprite, Sheet());
    // 32 / 5 gives cells 6 pixels wide and leaves the last 2 columns of the sheet unused.
    EXPECT_EQ(sprite.SetColumns(5), 1);
    EXPECT_EQ(sprite.GetCellWidth(), 6);
    ScratchDir dir;
    dir.StartLog();
    // Forty columns in 32 pixels would make the cell width 0, and nine rows in 8 pixels likewise
    // the height. A refused count returns 0 and leaves the earlier grid in force.
    EXPECT_EQ(sprite.SetColumns(40), 0);
    EXPECT_EQ(sprite.SetRows(0), 0);
    EXPECT_EQ(sprite.SetRows(9), 0);
    EXPECT_EQ(sprite.GetColumns(), 5);
    EXPECT_EQ(sprite.GetCellWidth(), 6);
    EXPECT_EQ(sprite.GetRows(), 1);
    EXPECT_EQ(dir.LogMessages(), (std::vector<std::string>{"Can't make them that small", "Invalid number of rows",
                                                           "Can't make them that small"}));
}

TEST_F(CellSpriteTest, CellChangesAreReportedOnlyWhenTheyHappen)
{
    ScratchDir dir;
    dir.StartLog();
    // Row 0 is already shown, so the call returns 0 like a refusal but logs nothing; that is why
    // four calls yield three messages.
    EXPECT_EQ(sprite.SetRow(0), 0);
    EXPECT_EQ(sprite.SetRow(1), 0);
    EXPECT_EQ(sprite.SetColumn(4), 0);
    EXPECT_EQ(sprite.SetColumn(-1), 0);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(dir.LogMessages(), (std::vector<std::string>{"Invalid row", "Invalid column", "Invalid column"}));

    EXPECT_EQ(sprite.SetColumn(2), 1);
    ASSERT_EQ(observer.changes, std::vector<int>{SPRITE_CELL_CHANGED});
    EXPECT_EQ(observer.last.left, 100);
    EXPECT_EQ(observer.last.right, 108);
    // Repeating the current column counts as no change, so the observer is not called again.
    EXPECT_EQ(sprite.SetColumn(2), 0);
    EXPECT_EQ(observer.changes.size(), 1u);
}

TEST(CellSprite, SettingTheGridPutsTheCellBackToTheFirst)
{
    CCellSprite sprite(1);
    Paint(sprite, Sheet(32, 16));
    ASSERT_EQ(sprite.SetRows(2), 1);
    ASSERT_EQ(sprite.SetRow(1), 1);
    ASSERT_EQ(sprite.SetColumns(4), 1);
    ASSERT_EQ(sprite.SetColumn(2), 1);
    // Setting the same count again still puts the row back to 0, but the column is left as it was.
    EXPECT_EQ(sprite.SetRows(2), 1);
    EXPECT_EQ(sprite.GetRow(), 0);
    EXPECT_EQ(sprite.GetColumn(), 2);
    // With two columns the old column 2 would be out of range; the column goes back to 0.
    EXPECT_EQ(sprite.SetColumns(2), 1);
    EXPECT_EQ(sprite.GetColumn(), 0);
}

TEST_F(CellSpriteTest, ClippedDrawShowsTheMatchingPartOnly)
{
    sprite.SetColumn(1);
    CDIB target(32, 32);
    Paint(target, Picture(120, 220, 0x00ABCDEF));
    // Ends exactly where the sprite begins. Right and bottom are exclusive, so the two share no
    // pixel and nothing is drawn.
    const RECT miss{0, 0, 100, 200};
    sprite.Draw(&target, &miss);
    EXPECT_EQ(PixelOf(target, 100, 200), 0x00ABCDEFu);

    // Cuts the sprite's span of 100 to 107 at 104. The pixels that remain keep their place in the
    // cell instead of starting again from its left edge.
    const RECT rightHalf{104, 0, 200, 300};
    sprite.Draw(&target, &rightHalf);
    EXPECT_EQ(PixelOf(target, 103, 204), 0x00ABCDEFu);
    EXPECT_EQ(PixelOf(target, 104, 204), 2u);
    EXPECT_EQ(PixelOf(target, 107, 207), 2u);
}

TEST_F(CellSpriteTest, HitTestAnswersFromTheCellShownAndIgnoresFlip)
{
    sprite.SetColumn(2);
    EXPECT_FALSE(sprite.HitTest(102, 202)) << "column 2's hole";
    // Piece 1 has its hole at (1, 1), which would be (101, 201) here; a hit shows that the test
    // reads the selected cell and not another.
    EXPECT_TRUE(sprite.HitTest(101, 201)) << "column 1's hole is not shown";
    EXPECT_FALSE(sprite.HitTest(108, 200)) << "outside the cell";
    EXPECT_TRUE(sprite.HitTest(107, 207));

    sprite.ToggleFlip();
    EXPECT_FALSE(sprite.HitTest(102, 202)) << "never mirrored";
    CDIB target(32, 32);
    Paint(target, Picture(120, 220, 0x00ABCDEF));
    sprite.Draw(&target, nullptr);
    EXPECT_EQ(PixelOf(target, 102, 202), 0x00ABCDEFu);
    // Mirrored, the hole at x offset 2 would move to 7 - 2 = 5, which is x 105. That pixel still
    // has piece 2's colour, so the drawing ignores the flip as well.
    EXPECT_EQ(PixelOf(target, 105, 202), 3u);
}

}  // namespace
