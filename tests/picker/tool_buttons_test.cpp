/*
 * Drives the main screen's tool buttons by direct calls and by simulated pointer input, then
 * compares the face a button shows and the commands that were handled with what is expected. The
 * main screen is up before a test body starts. Commands are posted rather than handled on the
 * spot, so they appear in Seen() once Pump() has run. Time is the headless clock, which lets the
 * press time be checked to the millisecond.
 */
#include "picker_fixture.h"

#include <gtest/gtest.h>

using namespace pickerart;
using pickertest::PickerScreenTest;
using pickertest::Seen;

namespace {

class ToolButtonTest : public PickerScreenTest {
protected:
    void SetUp() override
    {
        PickerScreenTest::SetUp();
        ShowMainScreen();
    }
    // Ids map to the array from 1001 up, so 1003 is m_ToolButtons[2], the same 2 that ToolColour
    // takes. The caller must pass the id of an existing button.
    const ButtonRecord& Tool(int id) const { return g_mainScreen.m_ToolButtons[id - 1001]; }
};

TEST_F(ToolButtonTest, ClickButtonShowsThePressedFaceFor125MsThenPostsTheCommand)
{
    const ButtonRecord& clear = Tool(1003);
    std::vector<uint32_t> seen;
    const uint32_t start = plat::headless::Now();
    // ClickButton holds the caller for 125 ms of headless time, so these samples run inside the
    // call. The last, at 124, is one millisecond before the face is let go.
    for (uint32_t at : {1u, 60u, 124u})
        plat::headless::ScheduleAction(start + at, [&] { seen.push_back(ShownAt(clear)); });
    g_mainScreen.ClickButton(main, 1003);
    EXPECT_EQ(plat::headless::Now() - start, 125u);
    EXPECT_EQ(seen, std::vector<uint32_t>(3, ToolColour(2, 1)));
    EXPECT_TRUE(Seen().commands.empty());   // posted, not yet handled
    Pump();
    EXPECT_EQ(ShownAt(clear), ToolColour(2, 0));
    EXPECT_EQ(Seen().commands, std::vector<int>{1003});
}

TEST_F(ToolButtonTest, ClickButtonTakesOnlyToolCommands)
{
    const uint32_t start = plat::headless::Now();
    g_mainScreen.ClickButton(main, 1009);
    // This id is one below the first tool. A refused id must cost no time as well as post nothing.
    g_mainScreen.ClickButton(main, 1000);
    Pump();
    EXPECT_EQ(plat::headless::Now(), start);
    EXPECT_TRUE(Seen().commands.empty());
}

TEST_F(ToolButtonTest, ChoosingTheFlipToolWhileRemoveIsActive)
{
    g_mainScreen.SelectTool(main, 1005);
    Pump();
    EXPECT_EQ(g_mainScreen.m_nTool, 1005);
    EXPECT_EQ(ShownAt(Tool(1005)), ToolColour(4, 1));
    // The switch goes straight from one tool to the other, so the button left behind has to be
    // redrawn as released too.
    g_mainScreen.SelectTool(main, 1004);
    Pump();
    EXPECT_EQ(g_mainScreen.m_nTool, 1004);
    EXPECT_EQ(ShownAt(Tool(1005)), ToolColour(4, 0));
    EXPECT_EQ(ShownAt(Tool(1004)), ToolColour(3, 1));
    EXPECT_EQ(Seen().commands, (std::vector<int>{1005, 1004}));
    // A click on the main window beside the buttons ends the tool.
    g_mainScreen.SetActiveTool(kNoId);
    Pump();
    EXPECT_EQ(g_mainScreen.m_nTool, kNoId);
    EXPECT_EQ(ShownAt(Tool(1004)), ToolColour(3, 0));
    EXPECT_EQ(ShownAt(Tool(1005)), ToolColour(4, 0));
}

TEST_F(ToolButtonTest, ClickingTheFlipButtonLatchesItUntilTheToolEnds)
{
    const ButtonRecord& flip = Tool(1004);
    plat::headless::Click(flip.m_nX + 30, flip.m_nY + 30);
    // What the tool command does, then the pointer moves on.
    Pump();
    ASSERT_EQ(Seen().commands, std::vector<int>{1004});
    g_mainScreen.m_nFocusTool = kNoId;
    g_mainScreen.SetActiveTool(1004);
    InvalidateRect(flip.m_hWnd, nullptr, FALSE);
    // With the pointer away from the button, a pressed face can come from the active tool alone.
    plat::headless::MoveMouse(500, 400);
    Pump();
    EXPECT_EQ(ShownAt(flip), ToolColour(3, 1));
    g_mainScreen.SetActiveTool(kNoId);
    Pump();
    EXPECT_EQ(ShownAt(flip), ToolColour(3, 0));
}

TEST_F(ToolButtonTest, PlainToolButtonsShowPressedOnlyWhileHeld)
{
    const ButtonRecord& print = Tool(1002);
    plat::headless::MoveMouse(print.m_nX + 10, print.m_nY + 10);
    plat::headless::PressButton();
    Pump();
    EXPECT_EQ(ShownAt(print), ToolColour(1, 1));
    plat::headless::ReleaseButton();
    Pump();
    EXPECT_EQ(ShownAt(print), ToolColour(1, 0));
    EXPECT_EQ(Seen().commands, std::vector<int>{1002});
}

}  // namespace
