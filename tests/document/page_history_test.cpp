/*
 * Drives a per-page undo and redo history through its public calls. A test settles a page number
 * on a starting state, records or offers further whole states, then checks what stepping back and
 * forth hands out. States are compared complete, so the order of entries matters as well as their
 * indexes.
 */
#include "document/page_history.h"

#include <gtest/gtest.h>

namespace {

// The second field grows by 10 with each entry, so it depends on position: Page({1, 2}) holds {1,
// 10, 20, 0} and {2, 20, 20, 0}. Equal lists therefore give equal states.
PageState Page(std::initializer_list<int> indexes)
{
    PageState state;
    int x = 0;
    for (int index : indexes) state.push_back({index, x += 10, 20, 0});
    return state;
}

TEST(PageHistory, UndoAndRedoWalkTheStepsBothWays)
{
    CPageHistory history;
    // The settled state is what the first recorded step leads back to; the second undo below
    // returns this empty page.
    history.Settle(1, Page({}));
    ASSERT_TRUE(history.Record(1, Page({1})));
    ASSERT_TRUE(history.Record(1, Page({1, 2})));
    PageState shown;
    ASSERT_TRUE(history.Step(1, HistoryStep::Undo, &shown));
    EXPECT_EQ(shown, Page({1}));
    ASSERT_TRUE(history.Step(1, HistoryStep::Undo, &shown));
    EXPECT_EQ(shown, Page({}));
    EXPECT_FALSE(history.Step(1, HistoryStep::Undo, &shown));
    ASSERT_TRUE(history.Step(1, HistoryStep::Redo, &shown));
    EXPECT_EQ(shown, Page({1}));
    ASSERT_TRUE(history.Step(1, HistoryStep::Redo, &shown));
    EXPECT_EQ(shown, Page({1, 2}));
    EXPECT_FALSE(history.Step(1, HistoryStep::Redo, &shown));
}

TEST(PageHistory, ANewChangeAfterAnUndoDropsTheRedoSteps)
{
    CPageHistory history;
    history.Settle(0, Page({}));
    history.Record(0, Page({1}));
    history.Record(0, Page({1, 2}));
    PageState shown;
    history.Step(0, HistoryStep::Undo, &shown);
    EXPECT_EQ(history.RedoCount(0), 1u);
    PageState before;
    // The undo left the page at {1}, so that is the state this change replaces and hands out
    // through before.
    ASSERT_TRUE(history.Record(0, Page({1, 3}), PageChange::Edit, &before));
    EXPECT_EQ(before, Page({1}));
    EXPECT_EQ(history.RedoCount(0), 0u);
    EXPECT_FALSE(history.Step(0, HistoryStep::Redo, &shown));
}

TEST(PageHistory, AChangeThatLeavesThePageAsItWasIsNoStep)
{
    CPageHistory history;
    history.Settle(0, Page({1}));
    EXPECT_FALSE(history.Record(0, Page({1})));
    EXPECT_EQ(history.UndoCount(0), 0u);
}

TEST(PageHistory, EachPageKeepsItsOwnStepsAcrossReadings)
{
    CPageHistory history;
    history.Settle(1, Page({}));
    history.Record(1, Page({1}));
    history.Settle(2, Page({5}));
    history.Record(2, Page({}));
    // Page 1 read again from its file, as after a page turn.
    history.Settle(1, Page({1}));
    PageState shown;
    ASSERT_TRUE(history.Step(1, HistoryStep::Undo, &shown));
    EXPECT_EQ(shown, Page({}));
    ASSERT_TRUE(history.Step(2, HistoryStep::Undo, &shown));
    EXPECT_EQ(shown, Page({5}));
}

TEST(PageHistory, TheOldestStepsGoOnceTheHistoryIsFull)
{
    CPageHistory history;
    history.Settle(0, Page({}));
    PageState state;
    // The same vector grows by one entry a round, so each state differs from the last and its size
    // tells which change made it.
    for (size_t n = 1; n <= CPageHistory::kMaxSteps + 5; ++n) {
        state.push_back({1, static_cast<int32_t>(n), 0, 0});
        history.Record(0, state);
    }
    EXPECT_EQ(history.UndoCount(0), CPageHistory::kMaxSteps);
    PageState shown;
    // Each undo takes off one entry: from kMaxSteps + 5 entries, kMaxSteps undos lead down to 5.
    for (size_t n = 0; n < CPageHistory::kMaxSteps; ++n) ASSERT_TRUE(history.Step(0, HistoryStep::Undo, &shown));
    EXPECT_EQ(shown.size(), 5u) << "the page as it was after the fifth change, the oldest step kept";
    EXPECT_FALSE(history.Step(0, HistoryStep::Undo, &shown));
}

TEST(PageHistory, AClearedPageIsOfferedOnlyToAPageWithoutHistory)
{
    CPageHistory history;
    history.Settle(1, Page({}));
    history.OfferCleared(1, Page({4, 5}));
    PageState shown;
    ASSERT_TRUE(history.Step(1, HistoryStep::Undo, &shown));
    EXPECT_EQ(shown, Page({4, 5}));

    history.Settle(2, Page({}));
    history.Record(2, Page({7}));
    // Page 2 already has a step, so the offer has no effect: one undo gives the settled empty page
    // and a second finds nothing.
    history.OfferCleared(2, Page({4, 5}));
    ASSERT_TRUE(history.Step(2, HistoryStep::Undo, &shown));
    EXPECT_EQ(shown, Page({}));
    EXPECT_FALSE(history.Step(2, HistoryStep::Undo, &shown));
}

TEST(PageHistory, KnowsWhetherThePageAsItIsCameFromAClear)
{
    CPageHistory history;
    history.Settle(0, Page({1, 2}));
    PageState before;
    EXPECT_FALSE(history.LastWasClear(0, &before));
    // The answer of LastWasClear follows the current position in the history, not just the last
    // call to Record, as the undo and redo below show.
    history.Record(0, Page({}), PageChange::Clear);
    ASSERT_TRUE(history.LastWasClear(0, &before));
    EXPECT_EQ(before, Page({1, 2}));
    PageState shown;
    history.Step(0, HistoryStep::Undo, &shown);
    EXPECT_FALSE(history.LastWasClear(0, &before)) << "the clear was taken back";
    history.Step(0, HistoryStep::Redo, &shown);
    EXPECT_TRUE(history.LastWasClear(0, &before)) << "and done again";
    history.Record(0, Page({3}));
    EXPECT_FALSE(history.LastWasClear(0, &before)) << "a change after the clear";
}

}  // namespace
