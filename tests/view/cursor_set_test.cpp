// The cursor set's kinds and its hidden-cursor bookkeeping: whatever the order
// of requests, the display count is one below its start exactly while the
// kind is the hidden one, and back at its start once a placement ends.
#include "view_fixture.h"

#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using viewtest::DisplayCount;

// Checks the cursor set against the headless platform, which reports the current cursor's name,
// its visibility and the display count. SetUp registers one resource for each kind and notes the
// display count before any request; the tests then send requests to m_set and compare with that
// start. Two things decide the outcome of a request: the kind, and a placement flag that stays on
// from a request for the hidden kind until EndPlacement. Loading has to follow the registration,
// and TearDown releases the set before the resources are cleared.
class CursorSetTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        m_cursor = viewtest::CursorResource();
        // Each entry shares the same image bytes, so only the names can tell the loaded cursors
        // apart.
        for (int kind = 0; kind < kCursorCount; ++kind)
            m_table.push_back({"CURSOR", CursorResourceName(kind), 0, m_cursor.data(), m_cursor.size()});
        plat::RegisterResources(m_table.data(), m_table.size());
        // Taken before the first request; the checks are relative to it and do not assume that the
        // count begins at 0.
        m_start = DisplayCount();
    }
    void TearDown() override
    {
        m_set.Release();
        plat::ClearResources();
        HeadlessTest::TearDown();
    }

    // Holds the count and the visibility together against the kind: hidden means start - 1 and
    // invisible, any other kind means start and visible. The step is only the label of a failure.
    void ExpectBalanced(const char* step)
    {
        const int hidden = m_set.GetKind() == CURSOR_HIDDEN ? 1 : 0;
        EXPECT_EQ(DisplayCount(), m_start - hidden) << step;
        EXPECT_EQ(plat::headless::CursorVisible(), hidden == 0) << step;
    }

    // The table points into these bytes, so they must not be resized once the entries are made.
    std::vector<uint8_t> m_cursor;
    std::vector<plat::ResourceEntry> m_table;
    CCursorSet m_set;
    int m_start = 0;
};

TEST_F(CursorSetTest, LoadsTheSixCursorsByTheirResourceNames)
{
    EXPECT_EQ(m_set.Load(GetModuleHandleA(nullptr)), kCursorCount);
    for (int kind = 0; kind < kCursorCount; ++kind) {
        // A fatal check, because the next line looks up the name of this cursor.
        ASSERT_NE(m_set.Cursor(kind), nullptr) << kind;
        EXPECT_STREQ(plat::CursorName(m_set.Cursor(kind)), CursorResourceName(kind));
    }
    // The hidden kind has neither a cursor nor a resource name; it lies outside the kinds the loop
    // walks through.
    EXPECT_EQ(m_set.Cursor(CURSOR_HIDDEN), nullptr);
    EXPECT_STREQ(CursorResourceName(CURSOR_GRAB), "HandCursor2");
    EXPECT_STREQ(CursorResourceName(CURSOR_HOURGLASS), "HourCursor");
    EXPECT_EQ(CursorResourceName(CURSOR_HIDDEN), nullptr);
    m_set.Release();
    EXPECT_EQ(m_set.Cursor(CURSOR_ARROW), nullptr);
}

TEST_F(CursorSetTest, TheBigPointerLoadsTheArtAtTwiceItsSizeAndKeepsTheUsualCursorWhereThereIsNone)
{
    const std::string bigArrow = BigCursorResourceName(CURSOR_ARROW);
    EXPECT_EQ(bigArrow, "ArrowCursor@64");
    m_table.push_back({"CURSOR", bigArrow.c_str(), 0, m_cursor.data(), m_cursor.size()});
    // Registered again because the added entry changes the table's length and may have moved it in
    // memory.
    plat::RegisterResources(m_table.data(), m_table.size());
    settings::SettingsReader reader;
    reader.ReadOption("pointer=big");
    // Load goes by the settings current at that moment, so the option has to be in place before
    // it.
    settings::SetCurrent(reader.Result());
    EXPECT_EQ(m_set.Load(GetModuleHandleA(nullptr)), kCursorCount);
    // The settings are shared beyond this test, so the defaults go back as soon as the loading is
    // done.
    settings::SetCurrent(settings::Settings());
    EXPECT_STREQ(plat::CursorName(m_set.Cursor(CURSOR_ARROW)), "ArrowCursor@64");
    // The table has no big entry for the hand, so the usual one is loaded and still counts towards
    // the total.
    EXPECT_STREQ(plat::CursorName(m_set.Cursor(CURSOR_HAND)), "HandCursor");
}

TEST_F(CursorSetTest, SelectSetsTheCursorAtOnceAndSetKindWaitsForApply)
{
    m_set.Load(GetModuleHandleA(nullptr));
    m_set.Select(CURSOR_FLIP);
    EXPECT_EQ(plat::headless::CurrentCursorName(), "FlipCursor");
    // Only the kind changes here; the screen keeps the flip cursor until Apply.
    m_set.SetKind(CURSOR_HAND);
    EXPECT_EQ(m_set.GetKind(), CURSOR_HAND);
    EXPECT_EQ(plat::headless::CurrentCursorName(), "FlipCursor");
    m_set.Apply();
    EXPECT_EQ(plat::headless::CurrentCursorName(), "HandCursor");
    m_set.Select(CURSOR_HIDDEN);
    m_set.Apply();
    EXPECT_EQ(plat::headless::CurrentCursorName(), "HandCursor") << "nothing is set while hidden";
    EXPECT_FALSE(plat::headless::CursorVisible());
    // Turns the placement flag off. With it still on, a later request for a tool or the hand would
    // hide the cursor again.
    m_set.EndPlacement();
    m_set.Select(CURSOR_ARROW);
    EXPECT_EQ(plat::headless::CurrentCursorName(), "ArrowCursor");
    ExpectBalanced("end");
}

// Each sequence is a list of requests; -1 stands for the end of the
// placement (what the end of a drag does before asking for the hand).
TEST_F(CursorSetTest, TheDisplayCountFollowsTheHiddenKindOnEveryPath)
{
    struct Case {
        const char* name;
        std::vector<int> requests;
        int kind;      // the kind at the end
        int placing;   // the placement flag at the end
    };
    // Traced for "hidden again after the arrow": the hidden kind takes the count to start - 1 and
    // turns the flag on; the arrow brings the count back to start but leaves the flag on; the hand
    // is therefore turned into the hidden kind, at start - 1 again.
    const Case cases[] = {
        {"place and drop", {CURSOR_HIDDEN, -1, CURSOR_HAND}, CURSOR_HAND, 0},
        {"a tool asked for while placing stays hidden", {CURSOR_HIDDEN, CURSOR_FLIP, CURSOR_REMOVE}, CURSOR_HIDDEN, 1},
        {"the arrow while placing shows it, placing goes on", {CURSOR_HIDDEN, CURSOR_ARROW}, CURSOR_ARROW, 1},
        {"hidden again after the arrow", {CURSOR_HIDDEN, CURSOR_ARROW, CURSOR_HAND}, CURSOR_HIDDEN, 1},
        {"arrow, hidden, arrow, drop", {CURSOR_HIDDEN, CURSOR_ARROW, CURSOR_GRAB, CURSOR_ARROW, -1, CURSOR_HAND},
         CURSOR_HAND, 0},
        {"hidden asked for twice", {CURSOR_HIDDEN, CURSOR_HIDDEN, -1, CURSOR_ARROW}, CURSOR_ARROW, 0},
        {"hidden, ended, hidden again", {CURSOR_HIDDEN, -1, CURSOR_HIDDEN, -1, CURSOR_HAND}, CURSOR_HAND, 0},
        {"placing ended, still hidden until asked", {CURSOR_HIDDEN, -1}, CURSOR_HIDDEN, 0},
        {"no placement: the kinds follow", {CURSOR_FLIP, CURSOR_REMOVE, CURSOR_GRAB, CURSOR_ARROW}, CURSOR_ARROW, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int request : c.requests) {
            if (request < 0) {
                m_set.EndPlacement();
            } else {
                m_set.SetKind(request);
            }
            // Checked after each request, since one hide too many followed by one show too many
            // would look right at the end.
            ExpectBalanced(c.name);
        }
        EXPECT_EQ(m_set.GetKind(), c.kind);
        EXPECT_EQ(m_set.IsPlacing(), c.placing);
        // Back to the start for the next case.
        m_set.EndPlacement();
        // Both calls are needed: ending the placement leaves a hidden cursor hidden, and the arrow
        // alone leaves the flag on.
        m_set.SetKind(CURSOR_ARROW);
        EXPECT_EQ(DisplayCount(), m_start);
    }
}

TEST_F(CursorSetTest, EndPlacementSaysWhetherAPlacementWasGoingOn)
{
    EXPECT_EQ(m_set.EndPlacement(), 0);
    m_set.Select(CURSOR_HIDDEN);
    EXPECT_EQ(m_set.IsPlacing(), 1);
    EXPECT_EQ(m_set.EndPlacement(), 1);
    // The first call used up the placement, so a second has nothing to end.
    EXPECT_EQ(m_set.EndPlacement(), 0);
    // The kind was still hidden after the placement ended; this request is what gives the count
    // back.
    m_set.SetKind(CURSOR_HAND);
    ExpectBalanced("after");
}

}  // namespace
