// The page view's mouse behaviour through the page window's own procedure:
// every transition of the interaction states as a row, then the cursor held
// on the page, the hints, and the two faults the view guards against (a
// right click on a new sticker's transparent pixel, losing the foreground
// while a sticker is held).
#include "view_fixture.h"

#include "app/bitmap_dialog.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace viewtest;

// Sends mouse input to the page window and checks what is left: the state, the sounds, the
// stickers, the capture and the cursor. In the table each row names a starting state, one input
// and the result; Enter brings the page to the start and clears the trace, Apply sends the input,
// and HoldsItsRow compares. StateName turns the view's and the cursor set's globals into one text
// for that. The tests after the table follow longer sequences, such as confinement, hints and
// losing the foreground, on the same globals.
enum class From { Idle, Placing, Dragging, FlipTool, RemoveTool };
// One input to a row. A press is sent without its release, so the row sees the state while the
// button is still down.
enum class Input { LeftOnSticker, LeftOnEmpty, RightOnSticker, RightOnEmpty, LeftRelease, Move };
// What became of the red sticker ("A"), the one the inputs aim at.
enum class Red { Untouched, Flipped, Removed, FrontAndCentred, Follows };

// The red sticker is 40 wide with its middle at 120, so this point is 15 off centre. A pickup that
// centres it under the mouse moves its left edge from 100 to 105 - 20 = 85, which the rows can
// tell from no move at all.
constexpr POINT kOnRed = {105, 105};   // inside A, off its centre
constexpr POINT kPlacingAt = {500, 400};
constexpr POINT kMovedTo = {200, 220};

// Takes copies so that the result of GetRect can be passed directly; EqualRect wants addresses.
bool SameRect(RECT a, RECT b)
{
    return EqualRect(&a, &b) != 0;
}

// Whether the pointer was last confined to the page window's screen rectangle.
bool ClippedToThePage()
{
    // Each clip event overwrites the answer, so the last one counts: a confinement that was lifted
    // again gives false, and so does a trace without clip events.
    bool clipped = false;
    for (const auto& e : plat::headless::Trace()) {
        if (e.kind != plat::headless::TraceKind::ClipPointer) continue;
        const RECT page{kPageLeft, kPageTop, kPageLeft + kPageWidth, kPageTop + kPageHeight};
        clipped = e.value == 1 && SameRect(e.rect, page);
    }
    return clipped;
}

std::string StateName()
{
    // Asked first, because placing and dragging both hold a sticker and only the placement flag
    // separates them. A held sticker with another cursor than the grabbing hand gives a text no
    // row expects, so the failure explains itself.
    if (g_animView.IsDragging()) {
        if (g_cursorSet.IsPlacing()) return "Placing";
        return g_cursorSet.GetKind() == CURSOR_GRAB ? "Dragging" : "dragging with a wrong cursor";
    }
    switch (g_cursorSet.GetKind()) {
    case CURSOR_ARROW: return "Idle (arrow)";
    case CURSOR_HAND: return "Idle (hand)";
    case CURSOR_FLIP: return "Flip tool";
    case CURSOR_REMOVE: return "Remove tool";
    // Reached by the hidden cursor with nothing held, among others; the number then appears in the
    // failure.
    default: return "kind " + std::to_string(g_cursorSet.GetKind());
    }
}

// The expected outcome is compared in full: the text against StateName, and the sounds as the
// complete list in their order.
struct Row {
    From from;
    Input input;
    const char* to;
    std::vector<std::string> sounds;
    Red red;
    int toolAfter;           // the main screen's active tool afterwards
};

// GoogleTest finds this overload by the type's namespace and uses it to print the parameter in
// place of its raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << "to " << row.to;
}

class TransitionTest : public PageViewTest, public ::testing::WithParamInterface<Row> {
protected:
    void Enter(From from)
    {
        switch (from) {
        case From::Idle:
            break;
        case From::Placing:
            m_fresh = StartPlacing(kPlacingAt);
            break;
        case From::Dragging:
            Press(kOnRed);
            ASSERT_EQ(StateName(), "Dragging");
            // Taken after the press, because the pickup has already moved the sticker to be
            // centred under the mouse. "Untouched" in the dragging rows means unmoved since then.
            m_redBefore = m_red->GetRect();
            break;
        case From::FlipTool:
            // The active tool and the cursor are set separately, and a row checks both afterwards.
            g_mainScreen.m_nTool = IDM_FLIP;
            g_cursorSet.Select(CURSOR_FLIP);
            break;
        case From::RemoveTool:
            g_mainScreen.m_nTool = IDM_REMOVE;
            g_cursorSet.Select(CURSOR_REMOVE);
            break;
        }
        if (from != From::Dragging) m_redBefore = m_red->GetRect();
        // Drops what Enter itself caused, such as the peel sound of a pickup, so that a row lists
        // only the sounds of its own input.
        plat::headless::ClearTrace();
    }

    void Apply(Input input)
    {
        switch (input) {
        case Input::LeftOnSticker: Press(kOnRed); break;
        case Input::LeftOnEmpty: Press(kEmptySpot); break;
        case Input::RightOnSticker: Press(kOnRed, plat::kRightButton); break;
        case Input::RightOnEmpty: Press(kEmptySpot, plat::kRightButton); break;
        case Input::LeftRelease: Release(); break;
        case Input::Move: MoveTo(kMovedTo); break;
        }
    }

    CSprite* m_fresh = nullptr;
    RECT m_redBefore{};
};

TEST_P(TransitionTest, HoldsItsRow)
{
    const Row& row = GetParam();
    Enter(row.from);
    Apply(row.input);

    EXPECT_EQ(StateName(), row.to);
    EXPECT_EQ(Sounds(), row.sounds);
    EXPECT_EQ(g_mainScreen.m_nTool, row.toolAfter);
    const int hidden = g_cursorSet.GetKind() == CURSOR_HIDDEN ? 1 : 0;
    // The same rule as in the cursor set: one below the start while hidden, otherwise equal to it.
    EXPECT_EQ(DisplayCount(), m_startCount - hidden) << "the cursor is hidden exactly while placing";

    switch (row.red) {
    // Covers presence, flip and position, but not the place in the stack.
    case Red::Untouched:
        ASSERT_TRUE(OnPage(m_red));
        EXPECT_FALSE(m_red->IsFlipped());
        EXPECT_TRUE(SameRect(m_redBefore, m_red->GetRect()));
        break;
    case Red::Flipped:
        ASSERT_TRUE(OnPage(m_red));
        EXPECT_TRUE(m_red->IsFlipped());
        break;
    case Red::Removed:
        EXPECT_FALSE(OnPage(m_red));
        EXPECT_TRUE(OnPage(m_blue));
        break;
    // The left edge is expected at 105 - 20 = 85, half the sticker's width from the mouse. The
    // capture and the confinement belong to the held state, so they are checked here as well.
    case Red::FrontAndCentred:
        EXPECT_EQ(m_doc.GetSpriteList().Front(), m_red);
        EXPECT_EQ(m_red->GetX(), kOnRed.x - 20);
        EXPECT_EQ(m_red->GetY(), kOnRed.y - 20);
        EXPECT_EQ(GetCapture(), m_page);
        EXPECT_TRUE(ClippedToThePage());
        break;
    // The mouse is at 200, 220, so the corner is expected at 180, 200.
    case Red::Follows:
        EXPECT_EQ(m_red->GetX(), kMovedTo.x - 20);
        EXPECT_EQ(m_red->GetY(), kMovedTo.y - 20);
        break;
    }

    if (row.from == From::Placing) {
        // Every input in the placing rows except a move ends the placement; a right press also
        // deletes the new sticker, wherever it lands.
        const bool dropped = row.input != Input::Move;
        const bool deleted = row.input == Input::RightOnSticker || row.input == Input::RightOnEmpty;
        EXPECT_EQ(OnPage(m_fresh), !deleted);
        if (deleted) {
            EXPECT_EQ(g_mainScreen.m_nSticker, kNoId) << "the sticker button is released";
        }
        if (!deleted && !dropped) {
            EXPECT_EQ(m_fresh->GetX(), kMovedTo.x - kNewSize / 2) << "the new sticker follows the mouse";
        }
        if (dropped) {
            EXPECT_EQ(GetCapture(), nullptr);
        }
    }
}

// Both arrays are indexed by the enum values, so a new value needs its name at the same place. The
// names must be unique, which holds while no pair of start and input has two rows; an example is
// Idle_LeftOnEmpty.
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    static const char* const from[] = {"Idle", "Placing", "Dragging", "FlipTool", "RemoveTool"};
    static const char* const input[] = {"LeftOnSticker", "LeftOnEmpty", "RightOnSticker",
                                        "RightOnEmpty",  "LeftRelease", "Move"};
    return std::string(from[static_cast<int>(info.param.from)]) + "_" + input[static_cast<int>(info.param.input)];
}

const std::vector<std::string> kNone;
// Expected when a held sticker is dropped, and also when a right press deletes a new one.
const std::vector<std::string> kStick = {"StickWAVE"};
const std::vector<std::string> kPeel = {"PeelWAVE"};
const std::vector<std::string> kFlip = {"FlipWAVE"};
const std::vector<std::string> kRemove = {"RemoveWAVE"};

// With a tool on, a left press ends it whether or not it hits a sticker, while a right press on a
// sticker uses it and keeps it: the flip tool stays with IDM_FLIP. In the placing rows a press on
// the red sticker leaves that one alone, because the press goes to the sticker in hand. During a
// drag a right press changes nothing while the left button is down.
INSTANTIATE_TEST_SUITE_P(
    PageView, TransitionTest,
    ::testing::Values(
        Row{From::Placing, Input::Move, "Placing", kNone, Red::Untouched, kNoId},
        Row{From::Placing, Input::LeftOnEmpty, "Idle (hand)", kStick, Red::Untouched, kNoId},
        Row{From::Placing, Input::LeftOnSticker, "Idle (hand)", kStick, Red::Untouched, kNoId},
        Row{From::Placing, Input::RightOnEmpty, "Idle (arrow)", kStick, Red::Untouched, kNoId},
        Row{From::Placing, Input::RightOnSticker, "Idle (arrow)", kStick, Red::Untouched, kNoId},
        Row{From::Idle, Input::LeftOnSticker, "Dragging", kPeel, Red::FrontAndCentred, kNoId},
        Row{From::Idle, Input::LeftOnEmpty, "Idle (arrow)", kNone, Red::Untouched, kNoId},
        Row{From::Dragging, Input::Move, "Dragging", kNone, Red::Follows, kNoId},
        Row{From::Dragging, Input::LeftRelease, "Idle (hand)", kStick, Red::Untouched, kNoId},
        Row{From::Dragging, Input::RightOnSticker, "Dragging", kNone, Red::Untouched, kNoId},
        Row{From::Idle, Input::RightOnSticker, "Idle (hand)", kFlip, Red::Flipped, kNoId},
        Row{From::Idle, Input::RightOnEmpty, "Idle (arrow)", kNone, Red::Untouched, kNoId},
        Row{From::FlipTool, Input::LeftOnSticker, "Idle (hand)", kFlip, Red::Flipped, kNoId},
        Row{From::FlipTool, Input::LeftOnEmpty, "Idle (hand)", kNone, Red::Untouched, kNoId},
        Row{From::FlipTool, Input::RightOnSticker, "Flip tool", kFlip, Red::Flipped, IDM_FLIP},
        Row{From::FlipTool, Input::RightOnEmpty, "Idle (arrow)", kNone, Red::Untouched, kNoId},
        Row{From::RemoveTool, Input::LeftOnSticker, "Idle (arrow)", kRemove, Red::Removed, kNoId},
        Row{From::RemoveTool, Input::LeftOnEmpty, "Idle (arrow)", kNone, Red::Untouched, kNoId},
        Row{From::RemoveTool, Input::RightOnSticker, "Remove tool", kRemove, Red::Removed, IDM_REMOVE},
        Row{From::RemoveTool, Input::RightOnEmpty, "Idle (arrow)", kNone, Red::Untouched, kNoId}),
    RowName);

TEST_F(PageViewTest, TheWindowPlacesItselfOnThePage)
{
    RECT r;
    GetWindowRect(m_page, &r);
    // The right and bottom edges are exclusive, so they equal the origin plus the size.
    EXPECT_EQ(r.left, kPageLeft);
    EXPECT_EQ(r.top, kPageTop);
    EXPECT_EQ(r.right, kPageLeft + kPageWidth);
    EXPECT_EQ(r.bottom, kPageTop + kPageHeight);
}

TEST_F(PageViewTest, TheCursorShowsWhatAClickWouldDo)
{
    struct Case {
        int tool;
        POINT at;
        const char* cursor;
    };
    // The plain arrow turns into a hand over a sticker, while a tool keeps its own cursor on a
    // sticker and on an empty spot alike.
    const Case cases[] = {
        {CURSOR_ARROW, kOnRed, "HandCursor"},
        {CURSOR_ARROW, kEmptySpot, "ArrowCursor"},
        {CURSOR_FLIP, kOnRed, "FlipCursor"},
        {CURSOR_REMOVE, kEmptySpot, "RemoveCursor"},
    };
    for (const Case& c : cases) {
        g_cursorSet.Select(c.tool);
        MoveTo(c.at);
        MoveTo(POINT{c.at.x + 1, c.at.y});   // the next cursor update shows it
        EXPECT_EQ(plat::headless::CurrentCursorName(), c.cursor) << c.cursor;
    }
}

TEST_F(PageViewTest, WhileDraggingTheCursorCannotLeaveThePage)
{
    Press(kOnRed);
    // Screen coordinates left of and below the page. The confinement stops the pointer at the
    // page's edge.
    plat::headless::MoveMouse(5, 700);
    Pump();
    POINT held{};
    GetCursorPos(&held);
    EXPECT_EQ(held.x, kPageLeft);
    // The clip rectangle excludes its bottom edge, so the last row the pointer can reach is one
    // less.
    EXPECT_EQ(held.y, kPageTop + kPageHeight - 1);
    // The pointer is at page column 0, and the sticker stays centred on it, so half of it hangs
    // outside the page.
    EXPECT_EQ(m_red->GetX(), 0 - 20);
    EXPECT_EQ(m_red->GetY(), kPageHeight - 1 - 20);
    Release();
    // The same move as before, now reaching its target because the release lifted the confinement.
    plat::headless::MoveMouse(5, 700);
    Pump();
    EXPECT_FALSE(ClippedToThePage());
    POINT free{};
    GetCursorPos(&free);
    EXPECT_EQ(free.x, 5) << "free again after the release";
    EXPECT_EQ(free.y, 700);
}

TEST_F(PageViewTest, WhilePlacingTheCursorIsPutBackOntoThePage)
{
    CSprite* fresh = StartPlacing(kPlacingAt);
    // To the right of and above the page. A placement does not confine the pointer as a drag does;
    // it lets it out and puts it back.
    plat::headless::MoveMouse(1010, 20);
    Pump();
    POINT back{};
    GetCursorPos(&back);
    EXPECT_EQ(back.x, kPageLeft + kPageWidth);   // the bounds are inclusive
    EXPECT_EQ(back.y, kPageTop);
    bool warped = false;
    for (const auto& e : plat::headless::Trace())
        warped |= e.kind == plat::headless::TraceKind::WarpPointer && e.x == back.x && e.y == back.y;
    // Tells being put back apart from being confined: the trace must hold a warp to exactly the
    // point where the cursor is now.
    EXPECT_TRUE(warped);
    // The warp's own move brings the sticker back with the cursor.
    EXPECT_EQ(fresh->GetX(), kPageWidth - kNewSize / 2);
    EXPECT_EQ(fresh->GetY(), 0 - kNewSize / 2);
    EXPECT_FALSE(plat::headless::CursorVisible());
}

TEST_F(PageViewTest, AToolChosenWhilePlacingKeepsTheCursorHiddenAndThePlacementGoesOn)
{
    CSprite* fresh = StartPlacing(kPlacingAt);
    g_cursorSet.Select(CURSOR_FLIP);
    // The request for the flip cursor is turned into the hidden kind while the placement flag is
    // on.
    EXPECT_EQ(g_cursorSet.GetKind(), CURSOR_HIDDEN);
    Press(kOnRed);
    EXPECT_TRUE(OnPage(fresh));
    // The press went to the hanging sticker; the chosen tool did not act on the one beneath.
    EXPECT_FALSE(m_red->IsFlipped()) << "the press dropped the sticker";
    EXPECT_EQ(StateName(), "Idle (hand)");
}

TEST_F(PageViewTest, RightClickOnANewStickersTransparentPixelDeletesThatSticker)
{
    // The new sticker hangs centred over A with its transparent centre pixel
    // on A: a search at the point finds A.
    const POINT centre = {120, 120};
    CSprite* fresh = StartPlacing(centre);
    // The case depends on this: if the search found the new sticker here, the right press would
    // prove nothing about the transparent pixel.
    ASSERT_EQ(m_doc.GetSpriteList().FindAt(centre.x, centre.y), m_red);
    Press(centre, plat::kRightButton);
    EXPECT_FALSE(OnPage(fresh));
    EXPECT_TRUE(OnPage(m_red)) << "the sticker beneath is never deleted";
    EXPECT_TRUE(OnPage(m_blue));
    // The red and the blue sticker are left, so exactly the new one is gone.
    EXPECT_EQ(m_doc.GetSpriteList().Count(), 2);
    EXPECT_EQ(Sounds(), kStick);
    EXPECT_EQ(DisplayCount(), m_startCount);
}

int g_dialogs = 0;
// Called as a dialog starts. It counts the dialog and posts the answer, so the dialog's own
// message loop takes it and ends without a user.
void AnswerOk(HWND dialog)
{
    ++g_dialogs;
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(PageViewTest, TheMoveHintFollowsTheFirstPlacementOnlyOnceEver)
{
    // The count is a global that other tests change too.
    g_dialogs = 0;
    plat::SetDialogStartHook(&AnswerOk);
    bShowMoveStkr = 1;
    Press(kOnRed);   // a drag of a placed sticker shows no hint
    Release();
    EXPECT_EQ(g_dialogs, 0);
    StartPlacing(kPlacingAt);
    // The press that ends the placement brings up the hint and clears the flag.
    Press(kPlacingAt);
    EXPECT_EQ(g_dialogs, 1);
    EXPECT_EQ(bShowMoveStkr, 0);
    Release();
    // Saved at once: a new start reads the flag as cleared.
    bShowMoveStkr = 1;
    // Built only for its effect of reading the saved settings. The flag was just set to 1 in
    // memory, so the 0 that follows can come only from what was saved.
    CInitialization reread(m_dir.Path().string());
    EXPECT_EQ(bShowMoveStkr, 0);
    StartPlacing(kPlacingAt);
    Press(kPlacingAt, plat::kRightButton);
    // Still one: the second placement ended with the flag cleared.
    EXPECT_EQ(g_dialogs, 1);
}

TEST_F(PageViewTest, RightClickOnTheFirstPlacementShowsTheHintThenDeletes)
{
    g_dialogs = 0;
    plat::SetDialogStartHook(&AnswerOk);
    bShowMoveStkr = 1;
    CSprite* fresh = StartPlacing(kPlacingAt);
    // A right press ends a placement too, so the hint is shown even though the sticker does not
    // stay.
    Press(kPlacingAt, plat::kRightButton);
    EXPECT_EQ(g_dialogs, 1);
    EXPECT_FALSE(OnPage(fresh));
    EXPECT_EQ(Sounds(), kStick);
}

TEST_F(PageViewTest, LosingTheForegroundDropsAHeldStickerWhereItIs)
{
    for (From from : {From::Placing, From::Dragging}) {
        SCOPED_TRACE(from == From::Placing ? "placing" : "dragging");
        g_dialogs = 0;
        plat::SetDialogStartHook(&AnswerOk);
        bShowMoveStkr = 1;
        // The comma expression presses first and then yields the red sticker, so both rounds have
        // a pointer to what is held.
        CSprite* held = from == From::Placing ? StartPlacing(kPlacingAt) : (Press(kOnRed), m_red);
        MoveTo(kMovedTo);
        // Taken after the move, since the sticker has to stay at this place when it is dropped.
        const RECT where = held->GetRect();
        // Leaves only the sounds of the drop; the dragging round has already played its peel.
        plat::headless::ClearTrace();
        // Takes the foreground away; the pump lets the window handle it.
        plat::headless::Activate(false);
        Pump();
        EXPECT_FALSE(g_animView.IsDragging());
        EXPECT_EQ(StateName(), "Idle (hand)");
        EXPECT_EQ(Sounds(), kStick);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(DisplayCount(), m_startCount) << "the cursor is back";
        EXPECT_EQ(g_dialogs, 0) << "no hint over another program";
        EXPECT_EQ(bShowMoveStkr, 1) << "the hint waits for a placement the child ends";
        plat::headless::Activate(true);
        // A move after coming back shows whether the sticker is still tied to the mouse.
        MoveTo(kEmptySpot);
        EXPECT_TRUE(OnPage(held));
        EXPECT_TRUE(SameRect(where, held->GetRect())) << "it no longer follows the mouse";
        // In the dragging round the button is still down from the press and has to come up before
        // the test goes on.
        Release();
        g_cursorSet.SetKind(CURSOR_ARROW);
    }
}

// A drag whose button-up never came (the left button is up, the sticker
// still held): a right press drops the placed sticker and never deletes it.
TEST_F(PageViewTest, ARightPressAfterALostButtonUpDropsAPlacedSticker)
{
    Press(kOnRed);
    ASSERT_EQ(StateName(), "Dragging");
    plat::headless::ClearTrace();
    // Calls the handler directly with flags of 0, which say that the left button is up. That is
    // the difference from the dragging row of the table, where the button is still down and the
    // right press is ignored.
    g_animView.OnRButtonDown(m_page, 0, kOnRed.x, kOnRed.y);
    EXPECT_FALSE(g_animView.IsDragging());
    EXPECT_TRUE(OnPage(m_red));
    EXPECT_EQ(Sounds(), kStick);
}

TEST_F(PageViewTest, DropHeldStickerIsWhatTheApplicationMayCallOnDeactivation)
{
    // The result says whether a sticker was held: 0 on an idle page, 1 for the drop, and 0 again
    // on a repeat, so calling it twice does no harm.
    EXPECT_EQ(g_animView.DropHeldSticker(m_page), 0);
    CSprite* fresh = StartPlacing(kPlacingAt);
    EXPECT_EQ(g_animView.DropHeldSticker(m_page), 1);
    EXPECT_EQ(g_animView.DropHeldSticker(m_page), 0);
    EXPECT_TRUE(OnPage(fresh));
    EXPECT_EQ(DisplayCount(), m_startCount);
}

TEST_F(PageViewTest, RemoveAllEmptiesThePageAndLetsGoOfAHeldSticker)
{
    StartPlacing(kPlacingAt);
    // Draws the stickers first, so that the background found at the end shows that they were wiped
    // and not that they were never drawn.
    g_animView.Redraw(m_page);
    g_animView.RemoveAll();
    EXPECT_EQ(m_doc.GetSpriteList().Count(), 0);
    EXPECT_FALSE(g_animView.IsDragging());
    EXPECT_EQ(DisplayCount(), m_startCount);
    g_animView.Redraw(m_page);
    // Brings the screen up to date before its pixel is read.
    plat::FlushScreen();
    EXPECT_EQ(plat::headless::Pixel(kPageLeft + 120, kPageTop + 120), kBackground);
    MoveTo(kMovedTo);   // nothing is held any more
    EXPECT_EQ(Sounds(), kNone);
}

TEST_F(PageViewTest, ANewPageUnderAHeldStickerLetsGoOfIt)
{
    StartPlacing(kPlacingAt);
    m_doc.ShowPage(m_main, PageBackgroundTable[0], nullptr);
    EXPECT_FALSE(g_animView.IsDragging());
    EXPECT_EQ(DisplayCount(), m_startCount);
    MoveTo(kMovedTo);
    Press(kMovedTo, plat::kRightButton);
    // Nothing is held any more, so the right press has no sticker to delete and the new page stays
    // empty.
    EXPECT_EQ(m_doc.GetSpriteList().Count(), 0);
}

// A corner is never picked up (the page file would keep it as a sticker),
// but it takes the flip and the tools like any sticker.
TEST_F(PageViewTest, ThePageCornersAreNotPickedUpButFlip)
{
    // A single cell at 700, 500 with depth 1; the presses at 710, 510 land inside it.
    PageCornerRecord corner{};
    corner.m_nRows = 1;
    corner.m_nColumns = 1;
    corner.m_nX = 700;
    corner.m_nY = 500;
    corner.m_nDepth = 1;
    std::snprintf(corner.m_szFile, sizeof corner.m_szFile, "%s", StickerImageTable[1]);
    m_doc.AddCellSprite(corner);
    // The red and the blue sticker of the fixture and the corner.
    ASSERT_EQ(m_doc.GetSpriteList().Count(), 3);
    Press(POINT{710, 510});
    EXPECT_FALSE(g_animView.IsDragging());
    Release();
    // The depth from the record has to survive both the press and the flip.
    EXPECT_EQ(m_doc.GetSpriteList().Front()->GetDepth(), 1);
    Press(POINT{710, 510}, plat::kRightButton);
    Release(plat::kRightButton);
    EXPECT_TRUE(m_doc.GetSpriteList().Front()->IsFlipped());
    EXPECT_EQ(m_doc.GetSpriteList().Front()->GetDepth(), 1);
    MoveTo(POINT{712, 512});
    // The hand shows although a left press does not pick the corner up.
    EXPECT_EQ(g_cursorSet.GetKind(), CURSOR_HAND);
    g_cursorSet.Select(CURSOR_REMOVE);
    Press(POINT{710, 510});
    Release();
    EXPECT_EQ(m_doc.GetSpriteList().Count(), 2);
}

TEST_F(PageViewTest, PaintingThePageWindowShowsTheWholePage)
{
    InvalidateRect(m_page, nullptr, FALSE);
    // The invalidated window gets its paint message here; the pixels would otherwise show an
    // earlier drawing.
    Pump();
    EXPECT_EQ(plat::headless::Pixel(kPageLeft + 120, kPageTop + 120), kRed);
    // The three points are the middles of the red and the blue sticker and a spot without one.
    EXPECT_EQ(plat::headless::Pixel(kPageLeft + 320, kPageTop + 320), kBlue);
    EXPECT_EQ(plat::headless::Pixel(kPageLeft + 600, kPageTop + 100), kBackground);
}

// The page's state is one reading, and the cursor is the one the state
// calls for: a tool chosen while a new sticker hangs leaves it hanging, with
// the cursor hidden; chosen on an idle page it is on, with its cursor.
TEST_F(PageViewTest, TheModeIsThePagesStateAndTheCursorFollowsIt)
{
    EXPECT_EQ(g_animView.Mode(), PageMode::Idle);
    EXPECT_FALSE(g_animView.EndTool()) << "no tool to end";

    g_animView.ChooseTool(PageMode::RemoveTool);
    EXPECT_EQ(g_animView.Mode(), PageMode::RemoveTool);
    EXPECT_EQ(plat::headless::CurrentCursorName(), "RemoveCursor");
    EXPECT_TRUE(g_animView.EndTool());
    EXPECT_EQ(g_animView.Mode(), PageMode::Idle);
    EXPECT_EQ(plat::headless::CurrentCursorName(), "ArrowCursor");

    StartPlacing(kPlacingAt);
    EXPECT_EQ(g_animView.Mode(), PageMode::Placing);
    // The mode stays with the placement, and the tool is not kept for later: after the drop the
    // page is idle and not in the flip tool.
    g_animView.ChooseTool(PageMode::FlipTool);
    EXPECT_EQ(g_animView.Mode(), PageMode::Placing) << "the new sticker still hangs";
    EXPECT_EQ(g_cursorSet.GetKind(), CURSOR_HIDDEN);
    Press(kPlacingAt);
    Release();
    EXPECT_EQ(g_animView.Mode(), PageMode::Idle);

    Press(kOnRed);
    EXPECT_EQ(g_animView.Mode(), PageMode::Dragging);
    EXPECT_EQ(plat::headless::CurrentCursorName(), "HandCursor2");
    Release();
    EXPECT_EQ(g_animView.Mode(), PageMode::Idle);
    // The pointer still rests on the dropped sticker, so the idle page shows the hand and not the
    // arrow.
    EXPECT_EQ(plat::headless::CurrentCursorName(), "HandCursor");
}

}  // namespace
