#include "picker_fixture.h"

#include "platform/resource_table.h"
#include "platform/resources.h"
#include "view/cursor_set.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pickerart;
using pickertest::PickerScreenTest;
using pickertest::Seen;
using plat::headless::Pixel;

namespace {

int DrawsOf(int id)
{
    const std::vector<int>& draws = Seen().stickerDraws;
    return static_cast<int>(std::count(draws.begin(), draws.end(), id));
}

// Packs client coordinates as mouse messages carry them, x in the low word and y in the high. The
// cast to 16 bits keeps a negative x from filling the high word: (-1, 10) becomes 0x000AFFFF.
LPARAM At(int x, int y)
{
    return static_cast<LPARAM>(static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

class StickerButtonTest : public PickerScreenTest {
protected:
    void SetUp() override
    {
        PickerScreenTest::SetUp();
        ShowMainScreen();
        // The first paint asks every sticker button to draw; clearing the record makes the counts
        // start at 0.
        Seen() = pickertest::Routed{};
    }
    const ButtonRecord& first = g_mainScreen.m_StickerButtons[0];   // 1017
    CSubClass& object = StickerSubClasses()[0];
};

TEST_F(StickerButtonTest, HoverFaceOnceThenNormalOnLeaving)
{
    plat::headless::MoveMouse(first.m_nX + 10, first.m_nY + 10);
    Pump();
    EXPECT_EQ(object.m_nMouseState, 1);
    EXPECT_NE(object.m_bTracking, 0);
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 1));
    EXPECT_EQ(DrawsOf(1017), 1);
    plat::headless::MoveMouse(first.m_nX + 20, first.m_nY + 30);
    plat::headless::MoveMouse(first.m_nX + 40, first.m_nY + 50);
    Pump();
    EXPECT_EQ(DrawsOf(1017), 1);   // no more repaints while inside
    plat::headless::MoveMouse(400, 400);   // onto the main window
    Pump();
    EXPECT_EQ(object.m_nMouseState, 0);
    EXPECT_EQ(object.m_bTracking, 0);
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 0));
    EXPECT_EQ(DrawsOf(1018), 0);
}

TEST_F(StickerButtonTest, PressDragOffAndBackThenReleaseSelects)
{
    const POINT c = Centre(first);
    plat::headless::MoveMouse(c.x, c.y);
    plat::headless::PressButton();
    Pump();
    EXPECT_EQ(object.m_nMouseState, 2);
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 2));
    plat::headless::MoveMouse(c.x + 100, c.y);   // off, the button still has the mouse
    Pump();
    EXPECT_EQ(object.m_nMouseState, 0);
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 0));
    plat::headless::MoveMouse(c.x, c.y + 5);
    Pump();
    // State 1, not 2: coming back with the button held shows the hover face, and the release there
    // still selects.
    EXPECT_EQ(object.m_nMouseState, 1);
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 1));
    EXPECT_TRUE(Seen().commands.empty());
    plat::headless::ReleaseButton();
    Pump();
    EXPECT_EQ(object.m_nMouseState, 3);
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 3));
    EXPECT_EQ(Seen().commands, std::vector<int>{1017});

    // Selected stays through leaving and hovering again, until cleared.
    g_mainScreen.m_nSticker = 1017;
    // Here m_nSticker names this button, so leaving keeps face 3; in the hover test above, with no
    // sticker selected, leaving gave face 0.
    plat::headless::MoveMouse(400, 400);
    Pump();
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 3));
    plat::headless::MoveMouse(c.x, c.y);
    Pump();
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 3));
    plat::headless::MoveMouse(400, 400);
    Pump();
    g_mainScreen.ClearSelectedSticker();
    Pump();
    EXPECT_EQ(g_mainScreen.m_nSticker, kNoId);
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 0));
}

TEST_F(StickerButtonTest, ClearingTheSelectionResetsTheFaceEvenWhenTheButtonHasTheFocus)
{
    // The full-page notice: a dialog shown from the sticker command gives
    // the focus back to the clicked button before the selection is cleared.
    const POINT c = Centre(first);
    plat::headless::Click(c.x, c.y);
    Pump();
    ASSERT_EQ(ShownAt(first), ThumbColour(0, 3));
    SetFocus(first.m_hWnd);
    g_mainScreen.m_nSticker = 1017;
    g_mainScreen.ClearSelectedSticker();
    Pump();
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 0));
    EXPECT_EQ(GetFocus(), main);
    EXPECT_EQ(g_stickerPanel.Face(0)->m_nState, 0);
}

TEST_F(StickerButtonTest, ReleaseOutsideSelectsNothing)
{
    const POINT c = Centre(first);
    plat::headless::MoveMouse(c.x, c.y);
    plat::headless::PressButton();
    plat::headless::MoveMouse(c.x + 200, c.y + 200);
    plat::headless::ReleaseButton();
    Pump();
    EXPECT_EQ(object.m_nMouseState, 0);
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 0));
    EXPECT_TRUE(Seen().commands.empty());
}

TEST_F(StickerButtonTest, ChoosingAnotherStickerReturnsTheFirstToNormal)
{
    const ButtonRecord& second = g_mainScreen.m_StickerButtons[5];   // 1022
    plat::headless::Click(Centre(first).x, Centre(first).y);
    Pump();
    g_mainScreen.m_nSticker = 1017;   // what the sticker command does
    plat::headless::Click(Centre(second).x, Centre(second).y);
    Pump();
    SendMessageA(g_mainScreen.ButtonWindow(1017), BM_SETSTATE, 1, 0);
    g_mainScreen.m_nSticker = 1022;
    plat::headless::MoveMouse(400, 400);
    Pump();
    EXPECT_EQ(ShownAt(first), ThumbColour(0, 0));
    EXPECT_EQ(ShownAt(second), ThumbColour(5, 3));
}

struct EdgeCase {
    int x, y;
    bool inside;
};

TEST_F(StickerButtonTest, TheLineRightOfAndBelowCountsInsideLeftAndAboveDoNot)
{
    const EdgeCase cases[] = {{60, 10, true}, {61, 10, false}, {10, 60, true}, {10, 61, false},
                              {60, 60, true}, {-1, 10, false}, {10, -1, false}, {0, 0, true}};
    HWND button = first.m_hWnd;
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Separates the cases, since the one before may have ended in state 3.
        SendMessageA(button, WM_MOUSELEAVE, 0, 0);
        // Sent straight to the button, because a real pointer at (61, 10) without capture would be
        // over the main window and never reach it.
        SendMessageA(button, WM_MOUSEMOVE, 0, At(c.x, c.y));
        EXPECT_EQ(object.m_nMouseState, c.inside ? 1 : 0);
        // No button-down came before: a release inside is enough to select.
        SendMessageA(button, WM_LBUTTONUP, 0, At(c.x, c.y));
        EXPECT_EQ(object.m_nMouseState, c.inside ? 3 : 0);
    }
    // Both edges count, 0 <= x <= width and 0 <= y <= height, so a 64 wide button takes x from 0
    // to 64, one more than its pixels.
    EXPECT_TRUE(IsInsideButton(At(64, 60), 64, 60));
    EXPECT_FALSE(IsInsideButton(At(65, 60), 64, 60));
    EXPECT_TRUE(IsInsideButton(At(60, 65), 60, 65));
    EXPECT_FALSE(IsInsideButton(At(60, 66), 60, 65));
}

TEST_F(PickerScreenTest, CategoryPressFollowsTheHeldButtonAndAReleaseOutsideChangesNothing)
{
    ShowMainScreen();
    const ButtonRecord& second = g_mainScreen.m_CategoryButtons[1];   // 1010
    const POINT c = Centre(second);
    plat::headless::MoveMouse(c.x, c.y);
    plat::headless::PressButton();
    Pump();
    EXPECT_EQ(g_mainScreen.m_bCategoryPress, 1);
    EXPECT_EQ(g_mainScreen.m_nFocusCategory, 1010);
    EXPECT_EQ(ShownAt(second), CategoryColour(1, 1));
    plat::headless::MoveMouse(c.x, 300);
    Pump();
    // Dragged off, the button is still the focus one but the flag drops to 0, and since 1009 is
    // the current category it turns normal, like the row for the focus one let go in the latch
    // rules.
    EXPECT_EQ(g_mainScreen.m_bCategoryPress, 0);
    EXPECT_EQ(ShownAt(second), CategoryColour(1, 0));
    plat::headless::MoveMouse(c.x + 3, c.y);
    Pump();
    EXPECT_EQ(g_mainScreen.m_bCategoryPress, 1);
    EXPECT_EQ(ShownAt(second), CategoryColour(1, 1));
    plat::headless::MoveMouse(c.x, 300);
    plat::headless::ReleaseButton();
    Pump();
    EXPECT_TRUE(Seen().commands.empty());
    EXPECT_EQ(g_mainScreen.m_nCategory, 1009);
    EXPECT_EQ(ShownAt(second), CategoryColour(1, 0));
    EXPECT_EQ(ShownAt(g_mainScreen.m_CategoryButtons[0]), CategoryColour(0, 1));
}

TEST_F(PickerScreenTest, ToolPressFlagFollowsTheHeldButtonOnTheWideQuitButtonToo)
{
    ShowMainScreen();
    HWND quit = g_mainScreen.ButtonWindow(1001);
    // The press sets the flag at x 100, though the move below counts the same point as outside.
    SendMessageA(quit, WM_LBUTTONDOWN, MK_LBUTTON, At(100, 10));
    EXPECT_EQ(g_mainScreen.m_bToolPress, 1);
    SendMessageA(quit, WM_MOUSEMOVE, MK_LBUTTON, At(100, 10));   // beyond 64: outside for the tool kind
    EXPECT_EQ(g_mainScreen.m_bToolPress, 0);
    SendMessageA(quit, WM_MOUSEMOVE, MK_LBUTTON, At(64, 60));
    EXPECT_EQ(g_mainScreen.m_bToolPress, 1);
    SendMessageA(quit, WM_MOUSEMOVE, 0, At(300, 10));   // without the left button: nothing
    EXPECT_EQ(g_mainScreen.m_bToolPress, 1);
    SendMessageA(quit, WM_LBUTTONUP, 0, At(300, 10));
}

// A cursor resource: 1 by 1, opaque.
const uint8_t kCursorData[] = {'P', 'W', 'C', '1', 1, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
const plat::ResourceEntry kCursors[] = {
    {"CURSOR", "ArrowCursor", 0, kCursorData, sizeof kCursorData},
    {"CURSOR", "FlipCursor", 0, kCursorData, sizeof kCursorData},
};

TEST_F(PickerScreenTest, EveryPickerButtonSetsTheArrowWithoutAskingItsParent)
{
    plat::RegisterResources(kCursors, 2);
    ASSERT_GE(g_cursorSet.Load(plat::ProgramInstance()), 2);
    ShowMainScreen();
    SetCurrentScreen(&g_titleScreen);
    g_titleScreen.Create(main);
    const HWND buttons[] = {g_titleScreen.m_StartButton[0].m_hWnd, g_mainScreen.ButtonWindow(1004),
                            g_mainScreen.ButtonWindow(1012), g_mainScreen.ButtonWindow(1030)};
    for (HWND button : buttons) {
        // Starts each round from another cursor, otherwise the arrow left by the previous button
        // would hide a failure.
        g_cursorSet.Select(CURSOR_FLIP);
        ASSERT_EQ(plat::headless::CurrentCursorName(), "FlipCursor");
        EXPECT_EQ(SendMessageA(button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button), HTCLIENT | WM_MOUSEMOVE << 16),
                  0);
        EXPECT_EQ(plat::headless::CurrentCursorName(), "ArrowCursor");
    }
    g_titleScreen.Destroy();
    // The cursor set and the resource table are global and outlive the test, so both are emptied,
    // the cursors before the resources they came from.
    g_cursorSet.Release();
    plat::ClearResources();
}

TEST_F(PickerScreenTest, AttachInstallsTheKindsProcedureAndDetachGivesTheOldOneBack)
{
    HWND button = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 60, 60, main,
                                  PLAT_ID_AS_MENU(1017), nullptr, nullptr);
    // Read before any attach, so this is the button's own procedure, the value each detach must
    // give back.
    const LONG_PTR own = GetWindowLongA(button, GWL_WNDPROC);
    {
        // The inner block ends the object's life while the button still exists, so the
        // destructor's detach can be seen afterwards.
        CStickerSubClass object;
        EXPECT_EQ(object.Attach(button), 1);
        EXPECT_EQ(GetWindowLongA(button, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&StickerButtonProc));
        EXPECT_EQ(FindStickerSubClass(button), &object);
        EXPECT_EQ(FindCategorySubClass(button), nullptr);
        EXPECT_EQ(object.Attach(button), 1);   // twice: still forwards to the button, not to itself
        // If the second attach had saved the installed procedure, this would be StickerButtonProc
        // and a forwarded message would come back to it without end.
        EXPECT_EQ(object.m_pOldWndProc, reinterpret_cast<WNDPROC>(own));
        EXPECT_EQ(object.Attach(nullptr), 1);
        EXPECT_EQ(GetWindowLongA(button, GWL_WNDPROC), own);
        EXPECT_EQ(FindStickerSubClass(button), nullptr);
        EXPECT_EQ(object.m_hWnd, nullptr);
        EXPECT_EQ(object.m_pOldWndProc, nullptr);
        EXPECT_EQ(object.Attach(nullptr), 1);   // detached already: nothing
        // Moving to another window gives the first its own procedure back.
        HWND other = CreateWindowExA(0, "button", "", WS_CHILD | BS_OWNERDRAW, 100, 0, 60, 60, main,
                                     PLAT_ID_AS_MENU(1018), nullptr, nullptr);
        object.Attach(other);
        object.Attach(button);
        EXPECT_EQ(GetWindowLongA(other, GWL_WNDPROC), own);
        EXPECT_EQ(FindStickerSubClass(other), nullptr);
        EXPECT_EQ(FindStickerSubClass(button), &object);
    }
    // The destructor detached it.
    EXPECT_EQ(GetWindowLongA(button, GWL_WNDPROC), own);
    EXPECT_EQ(FindStickerSubClass(button), nullptr);
}

TEST_F(PickerScreenTest, ForwardingWithoutAnOldProcedureIsReportedAtItsLine)
{
    CStartSubClass object;
    // Sets the handle without Attach, so m_pOldWndProc stays null, the case under test.
    object.m_hWnd = main;
    EXPECT_EQ(object.CallOldWndProc(WM_NULL, 0, 0), 0);
    // Cleared before the destructor runs, since main was never attached and has no old procedure
    // to get back.
    object.m_hWnd = nullptr;
    const auto& boxes = plat::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ASSERTION FAILURE: Value tested to 0");
    const std::string& text = boxes[0].text;
    // rfind from position 0 only matches at the start of the text. The number is compared too, so
    // moving the check within its source file makes this fail.
    EXPECT_EQ(text.rfind("at line 66 in file ", 0), 0u) << text;
    const std::string tail = "SubClass.cpp: \"m_pOldWndProc\": OK to continue.";
    // Without this, a shorter text would make the unsigned subtraction below wrap and substr
    // throw.
    ASSERT_GE(text.size(), tail.size());
    // Only the end is compared, because the folder part of the path depends on where the program
    // is built.
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

}  // namespace
