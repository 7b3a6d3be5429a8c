/*
 * Checks how a sprite list orders, numbers, searches and owns its sprites, and how their changes
 * reach a view as stale rectangles. Sprites are built on the heap and handed to the list, which
 * places them by depth and renumbers the stickers from 11 upwards, the lowest number being in
 * front. The fixture connects the list's observer to a view that only collects rectangles, so
 * tests can count what would need redrawing.
 */
#include "document/sprite_list.h"
#include "document/test_pictures.h"
#include "imaging/offscreen_buffer.h"
#include "document/cell_sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testpics;

namespace {

// Collects stale rectangles; never composes.
class StaleRecorder : public COffScreenBufferView {
public:
    void Compose(const RECT*) override {}
};

constexpr uint32_t kRed = 0x000000FF;

// A sprite of the given size at (x, y), opaque everywhere, with a name for
// the messages.
CSprite* MakeSprite(int id, int x, int y, int w = 10, int h = 10, uint32_t colour = kRed)
{
    // The id doubles as the catalogue index. The caller owns the returned sprite until it is added
    // to a list, which then deletes it unless it is removed first.
    POINT at{x, y};
    auto* sprite = new CSprite(id, id, &at);
    Paint(*sprite, Picture(w, h, colour));
    return sprite;
}

CSprite* MakeCorner(int id, int depth)
{
    CSprite* corner = MakeSprite(id, 0, 0);
    // The depth has to be set before the sprite is added, since Add places it by that value.
    // Depths 1 to 4 stay ahead of the stickers' 11 and up.
    corner->SetDepthQuiet(depth);
    return corner;
}

// Front to back: ids and depths.
std::vector<std::pair<int, int>> Order(CSpriteList& list)
{
    // First and Next share one walk position kept in the list, so this must not be called in the
    // middle of another walk over the same list.
    std::vector<std::pair<int, int>> backToFront;
    for (CSprite* s = list.First(); s; s = list.Next()) backToFront.push_back({s->GetId(), s->GetDepth()});
    return std::vector<std::pair<int, int>>(backToFront.rbegin(), backToFront.rend());
}

using Stack = std::vector<std::pair<int, int>>;

class SpriteListTest : public ::testing::Test {
protected:
    void SetUp() override { list.Observer().SetView(&view); }
    // Declared before the list so that it is destroyed after it; the list's observer holds a
    // pointer to this view.
    StaleRecorder view;
    CSpriteList list;
};

TEST_F(SpriteListTest, NewStickersGoOnTopAndAreRenumbered)
{
    list.Add(MakeSprite(1, 0, 0));   // A
    list.Add(MakeSprite(2, 0, 0));   // B
    list.Add(MakeSprite(3, 0, 0));   // C
    // Every Add shifts the older stickers back by one: sprite 1 gets 11, then 12, then 13 as the
    // other two arrive.
    EXPECT_EQ(Order(list), (Stack{{3, 11}, {2, 12}, {1, 13}}));
    EXPECT_EQ(list.Front()->GetId(), 3);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(SpriteListTest, StickersStayBehindTheCorners)
{
    for (int d = 1; d <= 4; ++d) list.Add(MakeCorner(100 + d, d));
    list.Add(MakeSprite(1, 0, 0));
    list.Add(MakeSprite(2, 0, 0));
    EXPECT_EQ(Order(list), (Stack{{101, 1}, {102, 2}, {103, 3}, {104, 4}, {2, 11}, {1, 12}}));
}

TEST_F(SpriteListTest, DepthTenBringsTheBackMostStickerToTheFront)
{
    std::vector<CSprite*> stickers;
    for (int id = 1; id <= 5; ++id) {
        stickers.push_back(MakeSprite(id, id * 20, 0));
        list.Add(stickers.back());
    }
    ASSERT_EQ(stickers[0]->GetDepth(), 15);
    while (view.StaleCount()) view.Redraw(nullptr);   // no buffer: only forgets

    // Sprite 1 already stands at x = 20, so this move changes no coordinate; the rectangles it may
    // leave are dropped before the restack is measured.
    stickers[0]->MoveTo(20, 0);   // its stale rectangles first, then restack
    while (view.StaleCount()) view.Redraw(nullptr);
    // The front depth sorts ahead of 11, then renumbering closes the gap: sprite 1 ends at 11 and
    // sprite 5 goes from 11 to 12.
    stickers[0]->SetDepth(kStickerFrontDepth);
    EXPECT_EQ(Order(list), (Stack{{1, 11}, {5, 12}, {4, 13}, {3, 14}, {2, 15}}));
    // Only the restacked sprite is reported; the new numbers of the other four leave no
    // rectangles.
    ASSERT_EQ(view.StaleCount(), 1);
    const RECT stale = view.StaleAt(0);
    EXPECT_EQ(stale.left, 20);
    EXPECT_EQ(stale.right, 30);
}

TEST_F(SpriteListTest, ObserverTurnsChangesIntoStaleRectangles)
{
    CSprite* sprite = MakeSprite(1, 0, 0);
    list.Add(sprite);
    sprite->MoveTo(100, 100);   // old and new: two separate entries
    ASSERT_EQ(view.StaleCount(), 2);
    EXPECT_EQ(view.StaleAt(0).left, 100);
    EXPECT_EQ(view.StaleAt(1).left, 0);
    sprite->Invalidate(RECT{300, 300, 310, 310});
    EXPECT_EQ(view.StaleCount(), 3);
}

TEST_F(SpriteListTest, RemoveLeavesTheOtherDepthsAlone)
{
    CSprite* a = MakeSprite(1, 0, 0);
    CSprite* b = MakeSprite(2, 0, 0);
    CSprite* c = MakeSprite(3, 0, 0);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    // Remove gives ownership back to the caller and detaches the observer, hence the delete below.
    // Depth 12 stays vacant until a later renumbering.
    EXPECT_EQ(list.Remove(b), b);
    EXPECT_EQ(b->GetObserver(), nullptr);
    EXPECT_EQ(Order(list), (Stack{{3, 11}, {1, 13}}));
    delete b;

    CSprite stranger;
    EXPECT_EQ(list.Remove(&stranger), nullptr);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(SpriteListTest, ReorderOfAStrangerIsLogged)
{
    ScratchDir dir;
    dir.StartLog();
    CSprite stranger;
    list.Reorder(&stranger);
    const auto log = dir.LogMessages();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "CSpriteList::Reorder(): Unable to find sprite");
}

TEST_F(SpriteListTest, FindAtLooksThroughTransparentPixels)
{
    CSprite* bottom = MakeSprite(1, 0, 0, 20, 20);
    Picture holed(20, 20, kRed);
    // Both sprites start at (0, 0), so list coordinates equal picture coordinates and the hole is
    // hit at exactly (5, 5).
    holed.At(5, 5) = kMagenta;
    POINT at{0, 0};
    auto* top = new CSprite(2, 2, &at);
    Paint(*top, holed);
    list.Add(bottom);
    list.Add(top);
    EXPECT_EQ(list.FindAt(6, 6), top);
    EXPECT_EQ(list.FindAt(5, 5), bottom) << "through the transparent pixel";
    EXPECT_EQ(list.FindAt(25, 5), nullptr);

    // The corners are asked first.
    CSprite* corner = MakeCorner(9, 1);
    // Depth 1 puts the corner in front although it is added last, and its opaque 10 by 10 square
    // covers the hole.
    list.Add(corner);
    EXPECT_EQ(list.FindAt(5, 5), corner);
}

TEST_F(SpriteListTest, WalkEndsAndEmptyListHasNothing)
{
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Front(), nullptr);
    list.Add(MakeSprite(1, 0, 0));
    EXPECT_NE(list.First(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(view.StaleCount(), 0) << "Clear reports nothing";
}

TEST_F(SpriteListTest, RenumberTreatsAnyDeepSpriteAsASticker)
{
    // The type does not matter, only the depth: 50 counts as a sticker and becomes 12 behind the
    // new sprite's 11, while the corner keeps its 2.
    auto* cell = new CCellSprite(7);
    cell->SetDepthQuiet(50);
    list.Add(cell);
    list.Add(MakeCorner(8, 2));
    list.Add(MakeSprite(1, 0, 0));
    EXPECT_EQ(Order(list), (Stack{{8, 2}, {1, 11}, {7, 12}}));
}

// Deleting sprites through the list must reach the derived destructor.
class CountedSprite : public CSprite {
public:
    explicit CountedSprite(int* deaths) : m_deaths(deaths) {}
    ~CountedSprite() override { ++*m_deaths; }

private:
    int* m_deaths;
};

TEST(SpriteListOwnership, ClearAndDestructorDeleteEverySprite)
{
    int deaths = 0;
    {
        // The inner block ends the list's life before the last check, so its destructor accounts
        // for the third death after the two from Clear.
        CSpriteList list;
        list.Add(new CountedSprite(&deaths));
        list.Add(new CountedSprite(&deaths));
        list.Clear();
        EXPECT_EQ(deaths, 2);
        list.Add(new CountedSprite(&deaths));
    }
    EXPECT_EQ(deaths, 3);
}

}  // namespace
