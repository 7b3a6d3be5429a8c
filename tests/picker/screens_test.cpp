/*
 * Shows the picker's main and title screens on the headless backend and reads back window
 * rectangles and screen pixels. The test pictures have colours that encode file, cell or position,
 * so one pixel tells which face or frame part was drawn. Painting waits for messages, so the tests
 * call Pump after a change and before they look. The screens, panels and page index are globals;
 * the fixture resets the picker between tests, but not the page index or the art files, which a
 * test must put back itself.
 */
#include "picker_fixture.h"

#include "platform/controls.h"

#include <gtest/gtest.h>

using namespace pickerart;
using pickertest::PickerScreenTest;
using plat::headless::Pixel;

namespace {

// Coordinates are relative to the main window, which the fixture places at (0, 0) without a frame,
// so they equal the screen coordinates that GetWindowRect gives.
struct Place {
    int id, x, y, width, height;
};

// Every button of the main screen where the picker puts it.
const Place kMainScreenButtons[] = {
    {1001, 13, 20, 128, 50},  {1002, 885, 15, 64, 60}, {1003, 416, 15, 64, 60}, {1004, 481, 15, 64, 60},
    {1005, 546, 15, 64, 60},  {1006, 951, 15, 64, 60}, {1007, 350, 694, 64, 60}, {1008, 609, 694, 64, 60},
    {1009, 150, 9, 60, 65},   {1010, 215, 9, 60, 65},  {1011, 280, 9, 60, 65},  {1012, 345, 9, 60, 65},
    {1013, 619, 9, 60, 65},   {1014, 684, 9, 60, 65},  {1015, 749, 9, 60, 65},  {1016, 814, 9, 60, 65},
    {1017, 15, 109, 60, 60},  {1018, 15, 174, 60, 60}, {1019, 15, 239, 60, 60}, {1020, 15, 304, 60, 60},
    {1021, 15, 369, 60, 60},  {1022, 15, 434, 60, 60}, {1023, 15, 499, 60, 60}, {1024, 15, 564, 60, 60},
    {1025, 15, 629, 60, 60},  {1026, 15, 694, 60, 60}, {1027, 80, 694, 60, 60}, {1028, 145, 694, 60, 60},
    {1029, 210, 694, 60, 60}, {1030, 275, 694, 60, 60}, {1031, 689, 694, 60, 60}, {1032, 754, 694, 60, 60},
    {1033, 819, 694, 60, 60}, {1034, 884, 694, 60, 60}, {1035, 949, 694, 60, 60}, {1036, 949, 629, 60, 60},
    {1037, 949, 564, 60, 60}, {1038, 949, 499, 60, 60}, {1039, 949, 434, 60, 60}, {1040, 949, 369, 60, 60},
    {1041, 949, 304, 60, 60}, {1042, 949, 239, 60, 60}, {1043, 949, 174, 60, 60}, {1044, 949, 109, 60, 60},
};

TEST_F(PickerScreenTest, MainScreenButtonsStandWhereThePickerPutsThem)
{
    ShowMainScreen();
    for (const Place& p : kMainScreenButtons) {
        SCOPED_TRACE(p.id);
        HWND button = g_mainScreen.ButtonWindow(p.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(GetDlgItem(main, p.id), button);
        EXPECT_EQ(GetParent(button), main);
        RECT r;
        GetWindowRect(button, &r);
        EXPECT_EQ(r.left, p.x);
        EXPECT_EQ(r.top, p.y);
        EXPECT_EQ(r.right - r.left, p.width);
        EXPECT_EQ(r.bottom - r.top, p.height);
        const DWORD style = static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE));
        // The button type is a number in the low bits, not a flag, so it is masked out and
        // compared whole; a plain bit test would pass for other types too.
        EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
        EXPECT_TRUE(style & WS_VISIBLE);
    }
    // The fixture's reset cleared these pointers, so showing the screen must have set each panel
    // to its own records.
    EXPECT_EQ(g_toolPanel.m_pRecords, g_mainScreen.m_ToolButtons);
    EXPECT_EQ(g_categoryPanel.m_pRecords, g_mainScreen.m_CategoryButtons);
    EXPECT_EQ(g_stickerPanel.m_pRecords, g_mainScreen.m_StickerButtons);
}

TEST_F(PickerScreenTest, FirstPaintShowsFrameLabelAndFaces)
{
    ShowMainScreen();
    // The frame pieces, each at its place (sampled away from the buttons).
    const POINT framePixels[] = {{0, 0}, {1023, 0}, {700, 89}, {0, 678}, {500, 767}, {1023, 767},
                                 {0, 90}, {89, 677}, {934, 90}, {1023, 677}, {80, 100}, {940, 400}};
    for (const POINT& p : framePixels) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(Pixel(p.x, p.y), FrameColour(p.x, p.y));
    }
    // Page 1's label at (414, 705), 196 by 40.
    EXPECT_EQ(Pixel(414, 705), LabelColour(1));
    // (Its last column lies under the next-page button.)
    EXPECT_EQ(Pixel(414 + 194, 705 + 39), LabelColour(1));
    // The label covers rows 705 to 744, so the rows just above and below, 704 and 745, must still
    // show the frame.
    EXPECT_EQ(Pixel(500, 704), FrameColour(500, 704));
    EXPECT_EQ(Pixel(500, 705 + 40), FrameColour(500, 705 + 40));
    // The first category pressed, the other seven normal.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ShownAt(g_mainScreen.m_CategoryButtons[i]), CategoryColour(i, i == 0 ? 1 : 0));
    }
    // Tools normal, the flip and remove tools among them.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ShownAt(g_mainScreen.m_ToolButtons[i]), ToolColour(i, 0));
    }
    // The first category's 28 thumbnails, normal.
    for (int j = 0; j < 28; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(ShownAt(g_mainScreen.m_StickerButtons[j]), ThumbColour(j, 0));
    }
}

TEST_F(PickerScreenTest, PageLabelFollowsThePage)
{
    ShowMainScreen();
    g_PageIndex.PreviousPage();
    HDC dc = GetDC(main);
    g_mainScreen.DrawPageLabel(dc);
    ReleaseDC(main, dc);
    Pump();
    EXPECT_EQ(Pixel(500, 720), LabelColour(0));
    // The fixture's reset leaves the page index alone and the first-paint test expects page 1, so
    // it goes back here. The EXPECT above does not end the test, so this is reached even on a
    // failure.
    g_PageIndex.SetPage(1);
}

// What the category command does to the buttons when the first category
// was the current one.
void ChooseCategoryFromTheFirst(int category)
{
    SendMessageA(g_mainScreen.ButtonWindow(1009), BM_SETSTATE, 1, 0);
    g_mainScreen.m_nCategory = category;
    for (const ButtonRecord& record : g_mainScreen.m_StickerButtons) {
        // m_nCategory is already changed, since the thumbnails drawn from here on depend on it.
        // The sequence 1, 0, 1 contains a change of state even for a button that is already
        // pushed, and ends with each one pushed.
        SendMessageA(record.m_hWnd, BM_SETSTATE, 1, 0);
        SendMessageA(record.m_hWnd, BM_SETSTATE, 0, 0);
        SendMessageA(record.m_hWnd, BM_SETSTATE, 1, 0);
    }
}

TEST_F(PickerScreenTest, StickerButtonsShowTheCurrentCategory)
{
    ShowMainScreen();
    ChooseCategoryFromTheFirst(1011);
    // The helper only touches the old category's button and the stickers, so the new one has to be
    // told to repaint.
    InvalidateRect(g_mainScreen.ButtonWindow(1011), nullptr, FALSE);
    Pump();
    for (int j = 0; j < 28; ++j) {
        SCOPED_TRACE(j);
        // Category 1011 is the third, so its thumbnails start at 2 * 28 = 56.
        EXPECT_EQ(ShownAt(g_mainScreen.m_StickerButtons[j]), ThumbColour(56 + j, 0));
    }
    EXPECT_EQ(ShownAt(g_mainScreen.m_CategoryButtons[0]), CategoryColour(0, 0));
    EXPECT_EQ(ShownAt(g_mainScreen.m_CategoryButtons[2]), CategoryColour(2, 1));
}

TEST_F(PickerScreenTest, DamagedThumbnailLeavesItsButtonBlank)
{
    // Category 2, item 1 (index 28) damaged; the rest as usual.
    const std::string damaged = pickertest::ArtDir()->path() + "/data3/b0201.dat";
    // Kept to restore the file: the art folder is written once for the whole suite.
    const std::vector<uint8_t> good = testsupport::ReadBytes(damaged);
    // A 240 by 60 picture of 24 bits needs 43200 bytes of pixels, so 200 bytes fall far short.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 200);
    testsupport::WriteBytes(damaged, cut);
    ShowMainScreen();
    // The faces are already loaded, so restoring the file now does not change this test, and no
    // later ASSERT can leave it damaged for the others.
    testsupport::WriteBytes(damaged, good);
    EXPECT_TRUE(g_stickerPanel.Face(28)->IsEmpty());

    ChooseCategoryFromTheFirst(1010);
    Pump();
    const ButtonRecord& blank = g_mainScreen.m_StickerButtons[0];
    // The frame behind the button, not the first category's thumbnail.
    for (int dy : {0, 30, 59})
        for (int dx : {0, 30, 59})
            EXPECT_EQ(Pixel(blank.m_nX + dx, blank.m_nY + dy), FrameColour(blank.m_nX + dx, blank.m_nY + dy));
    EXPECT_EQ(ShownAt(g_mainScreen.m_StickerButtons[1]), ThumbColour(29, 0));
    // The blank button still hovers, clicks and sends its command.
    const POINT c = Centre(blank);
    plat::headless::Click(c.x, c.y);
    Pump();
    ASSERT_FALSE(pickertest::Seen().commands.empty());
    EXPECT_EQ(pickertest::Seen().commands.back(), 1017);
    EXPECT_EQ(Pixel(blank.m_nX + 30, blank.m_nY + 30), FrameColour(blank.m_nX + 30, blank.m_nY + 30));
}

TEST_F(PickerScreenTest, TitleScreenTilesThePictureAndMakesTheStartButton)
{
    SetCurrentScreen(&g_titleScreen);
    g_titleScreen.Load(main);
    g_titleScreen.Create(main);
    Pump();
    HWND start = g_titleScreen.m_StartButton[0].m_hWnd;
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(GetDlgItem(main, 1000), start);
    RECT r;
    GetWindowRect(start, &r);
    EXPECT_EQ(r.left, 450);
    EXPECT_EQ(r.top, 538);
    EXPECT_EQ(r.right, 574);
    EXPECT_EQ(r.bottom, 588);
    EXPECT_EQ(Pixel(460, 550), StartColour(0));
    // Tiles of 8 by 8 everywhere the picture is not.
    for (POINT p : {POINT{0, 0}, POINT{13, 21}, POINT{1023, 767}, POINT{281, 149}, POINT{742, 618}})
        EXPECT_EQ(Pixel(p.x, p.y), TileColour(p.x % 8, p.y % 8));
    // The picture is 460 by 468 with its corner at (282, 150), so (281, 149) and (742, 618) above
    // lie diagonally just outside it. Column 741, checked next, is its last.
    EXPECT_EQ(Pixel(282, 150), TitleColour(0, 0));
    EXPECT_EQ(Pixel(282 + 459, 150 + 300), TitleColour(459, 300));

    // Pressing the start button shows its pressed face; the title screen
    // then goes with its button.
    plat::headless::MoveMouse(500, 560);
    plat::headless::PressButton();
    Pump();
    EXPECT_EQ(Pixel(460, 550), StartColour(1));
    plat::headless::ReleaseButton();
    Pump();
    ASSERT_EQ(pickertest::Seen().commands, std::vector<int>{1000});
    g_titleScreen.Destroy();
    EXPECT_FALSE(IsWindow(start));
    EXPECT_EQ(g_titleScreen.m_StartButton[0].m_hWnd, nullptr);
    SetCurrentScreen(&g_mainScreen);
    EXPECT_EQ(g_pPreviousScreen, &g_titleScreen);
}

}  // namespace
