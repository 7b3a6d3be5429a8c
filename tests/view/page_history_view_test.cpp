// Undo and redo on the page view: every change the mouse makes is one step,
// and a step taken back or done again redraws only the stickers it touches.
#include "view_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace viewtest;

// Makes changes with the mouse, steps back and forward through the document's history and compares
// whole page states. SetUp settles the history on the page as the base fixture laid it out, so the
// counts begin at zero. Step draws what is outstanding before it moves through the history, so the
// stale rectangles that StaleOnlyWithin reads afterwards belong to that step alone.
class HistoryViewTest : public PageViewTest {
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        m_doc.History().Settle(g_PageIndex.GetPage(), m_doc.CurrentState());
    }

    // The stale rectangles all lie inside the area.
    bool StaleOnlyWithin(const RECT& area) const
    {
        for (int i = 0; i < g_animView.StaleCount(); ++i) {
            RECT r = g_animView.StaleAt(i), both;
            // A rectangle lies inside the area when cutting it to the area changes nothing. An
            // empty one fails, because IntersectRect returns zero for it.
            if (!IntersectRect(&both, &r, &area) || !EqualRect(&both, &r)) return false;
        }
        // Nothing stale counts as a failure, or a step that forgot to redraw would pass.
        return g_animView.StaleCount() > 0;
    }

    // Returns false when there is no step to take in that direction.
    bool Step(HistoryStep step)
    {
        g_animView.Redraw(m_page);   // what came before is shown
        return m_doc.StepHistory(step);
    }

    int Page() const { return g_PageIndex.GetPage(); }
};

TEST_F(HistoryViewTest, AFlipTakenBackRedrawsOnlyThatSticker)
{
    const PageState before = m_doc.CurrentState();
    Press(POINT{kBlueAt.left + 5, kBlueAt.top + 5}, plat::kRightButton);
    Release(plat::kRightButton);
    ASSERT_EQ(m_doc.History().UndoCount(Page()), 1u);
    const PageState flipped = m_doc.CurrentState();
    ASSERT_TRUE(Step(HistoryStep::Undo));
    EXPECT_EQ(m_doc.CurrentState(), before);
    EXPECT_TRUE(StaleOnlyWithin(kBlueAt));
    // Compares the pointer: the step left the other sticker's object in place and did not rebuild
    // the page.
    EXPECT_EQ(m_doc.GetSpriteList().FindAt(kRedAt.left + 5, kRedAt.top + 5), m_red) << "the red sticker stayed itself";
    ASSERT_TRUE(Step(HistoryStep::Redo));
    EXPECT_EQ(m_doc.CurrentState(), flipped);
    EXPECT_TRUE(StaleOnlyWithin(kBlueAt));
}

TEST_F(HistoryViewTest, ADragIsOneStepAndItsUndoPutsTheStickerBackInItsPlaceInTheStack)
{
    const PageState before = m_doc.CurrentState();
    const POINT grab{kRedAt.left + 20, kRedAt.top + 20};
    Press(grab);
    // Five moves of 40 each way end 200 from the start, yet the history gains a single step.
    for (int step = 1; step <= 5; ++step) MoveTo(POINT{grab.x + 40 * step, grab.y + 40 * step});
    Release();
    EXPECT_EQ(m_doc.History().UndoCount(Page()), 1u);
    ASSERT_NE(m_doc.CurrentState(), before);
    ASSERT_TRUE(Step(HistoryStep::Undo));
    // The press brought the red sticker to the front, so restoring its position alone would not
    // make the states equal.
    EXPECT_EQ(m_doc.CurrentState(), before) << "back where it was, below the blue sticker again";
    EXPECT_FALSE(Step(HistoryStep::Undo));
}

TEST_F(HistoryViewTest, ARemovalAndAPlacementTakenBack)
{
    const PageState start = m_doc.CurrentState();
    g_cursorSet.Select(CURSOR_REMOVE);
    Press(POINT{kRedAt.left + 5, kRedAt.top + 5});
    Release();
    ASSERT_EQ(m_doc.CurrentState().size(), 1u);
    CSprite* fresh = m_doc.NewSticker(StickerImageTable[2], 2, POINT{500, 200});
    // The placement starts and moves through the view, and the press drops the sticker, which
    // makes the second step.
    g_animView.BeginPlacement(m_page, 510, 210, fresh);
    MoveTo(POINT{520, 220});
    Press(POINT{520, 220});
    Release();
    ASSERT_EQ(m_doc.CurrentState().size(), 2u);
    // Steps come back newest first: this one takes away the placed sticker, the next returns the
    // red one.
    ASSERT_TRUE(Step(HistoryStep::Undo));
    EXPECT_EQ(m_doc.CurrentState().size(), 1u);
    ASSERT_TRUE(Step(HistoryStep::Undo));
    EXPECT_EQ(m_doc.CurrentState(), start);
    EXPECT_TRUE(StaleOnlyWithin(kRedAt));
}

TEST_F(HistoryViewTest, ANewStickerPutBackWithTheRightButtonIsNoStep)
{
    CSprite* fresh = m_doc.NewSticker(StickerImageTable[2], 2, POINT{500, 200});
    g_animView.BeginPlacement(m_page, 510, 210, fresh);
    MoveTo(POINT{520, 220});
    Press(POINT{520, 220}, plat::kRightButton);
    Release(plat::kRightButton);
    EXPECT_EQ(m_doc.CurrentState().size(), 2u);
    // The sticker came and went within one placement, so the page is as before and the history
    // gains nothing.
    EXPECT_EQ(m_doc.History().UndoCount(Page()), 0u);
}

}  // namespace
