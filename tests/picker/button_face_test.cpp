/*
 * Draws button faces from cell sheets onto test canvases and checks which state and which cell a
 * draw request leaves behind. A face holds a descriptor pointer, a state and a cell; the
 * descriptor must be set before Load, and a draw request updates the state and cell before one
 * cell is copied to the canvas. The panel tests reach the same faces by index and add an origin,
 * missing or damaged files and indexes out of range. Picture files are generated into a temporary
 * directory that acts as the application directory for the length of a test.
 */
#include "picker/button_panel.h"
#include "picker/cell_image.h"
#include "picker_art.h"
#include "support/app_directory.h"
#include "support/canvas.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

using namespace pickerart;
using testsupport::At;

namespace {

class ButtonFaceTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        WriteAll(dir.path());
        thumb = StickerThumbDesc(0);
        four.m_pDesc = &thumb;
        four.Load(nullptr);
        two.m_pDesc = &ToolButtonTable[1];
        two.Load(nullptr);
        ASSERT_FALSE(four.IsEmpty());
        ASSERT_FALSE(two.IsEmpty());
    }

    // Must be declared before appDirectory, whose initialiser reads its path. Members are
    // destroyed in reverse order, so the directory also outlasts its use there.
    testsupport::TempDir dir;
    testsupport::ScopedAppDirectory appDirectory{dir.path()};
    // A member rather than a local in SetUp, because four keeps a pointer to it for the whole
    // test.
    CellImageDesc thumb;
    CButtonImage four;   // thumbnail 0: normal, hover, pressed, selected
    CButtonImage two;    // the print face: normal, pressed
};

struct FaceCase {
    const char* what;
    int cells;
    int32_t state;   // before the draw
    int32_t cell;
    // In the table below, 0 asks for normal, 1 hover, 2 pressed, 3 selected and 5 reset.
    int32_t request;
    int32_t newState;
    int32_t newCell;
};

// Reset gives state 0 and cell 0 from any row's start, and selected holds against every other
// request. With four cells the cell number equals the new state. With two, normal picks cell 0 and
// pressed picks cell 1, while hover and selected change the state and leave the cell, so hover
// after pressed still shows cell 1.
const FaceCase kFaceCases[] = {
    {"fresh face asked for hover draws hover", 4, 5, 0, 1, 1, 1},
    {"fresh face asked for reset draws normal", 4, 5, 0, 5, 0, 0},
    {"four cells: pressed is cell 2", 4, 0, 0, 2, 2, 2},
    {"four cells: selected is cell 3", 4, 2, 2, 3, 3, 3},
    {"selected stays over hover", 4, 3, 3, 1, 3, 3},
    {"selected stays over pressed", 4, 3, 3, 2, 3, 3},
    {"selected stays over normal", 4, 3, 3, 0, 3, 3},
    {"reset takes selected off", 4, 3, 3, 5, 0, 0},
    {"two cells: pressed is cell 1", 2, 0, 0, 2, 2, 1},
    {"two cells: normal is cell 0", 2, 2, 1, 0, 0, 0},
    {"two cells: hover keeps the pressed cell", 2, 2, 1, 1, 1, 1},
    {"two cells: hover keeps the normal cell", 2, 0, 0, 1, 1, 0},
    {"two cells: selected keeps the cell", 2, 0, 1, 3, 3, 1},
    {"two cells: selected stays over pressed", 2, 3, 0, 2, 3, 0},
    {"two cells: reset from selected is normal", 2, 3, 1, 5, 0, 0},
};

TEST_F(ButtonFaceTest, DrawStateChoosesStateAndCell)
{
    for (const FaceCase& c : kFaceCases) {
        SCOPED_TRACE(c.what);
        CButtonImage& face = c.cells == 4 ? four : two;
        // The two faces are shared by all rows, so the starting state and cell are forced here
        // instead of being inherited from the previous row.
        face.m_nState = c.state;
        face.m_nCell = c.cell;
        testsupport::Canvas canvas(300, 200);
        face.DrawState(canvas.dc, c.request, POINT{7, 9});
        EXPECT_EQ(face.m_nState, c.newState);
        EXPECT_EQ(face.m_nCell, c.newCell);
        const uint32_t expected = c.cells == 4 ? ThumbColour(0, c.newCell) : ToolColour(1, c.newCell);
        EXPECT_EQ(At(*canvas.surface, 7, 9), expected);
        // Offset 59 lies inside both kinds of cell, which are 60 pixels wide for the thumbnail and
        // 64 for the tool face.
        EXPECT_EQ(At(*canvas.surface, 7 + 59, 9 + 59), expected);
        // Only one cell is copied: nothing beside it.
        EXPECT_EQ(At(*canvas.surface, 7 + (c.cells == 4 ? 60 : 64), 9), 0u);
        EXPECT_EQ(At(*canvas.surface, 6, 8), 0u);
    }
}

TEST_F(ButtonFaceTest, OtherCellCountsKeepTheirCell)
{
    // Three cells match neither the four-cell nor the two-cell rule, so a hover request changes
    // the state while cell 2 stays.
    CellImageDesc three{3, ThumbnailCells, thumb.m_strFile};
    CButtonImage face;
    face.m_pDesc = &three;
    face.Load(nullptr);
    face.m_nCell = 2;
    testsupport::Canvas canvas(100, 100);
    face.DrawState(canvas.dc, 1, POINT{0, 0});
    EXPECT_EQ(face.m_nState, 1);
    EXPECT_EQ(face.m_nCell, 2);
    EXPECT_EQ(At(*canvas.surface, 0, 0), ThumbColour(0, 2));
}

TEST_F(ButtonFaceTest, PanelDrawsAtTheButtonsCornerWithoutOrigin)
{
    CToolPanel panel;
    panel.LoadFaces(ToolButtonTable, nullptr);
    testsupport::Canvas canvas(200, 100);
    // The state comes before the face index: pressed on face 3, which has two cells, shows cell 1.
    // Without an origin the face lands at (0, 0).
    panel.DrawButton(canvas.dc, 2, 3, nullptr);
    EXPECT_EQ(At(*canvas.surface, 0, 0), ToolColour(3, 1));
    EXPECT_EQ(At(*canvas.surface, 63, 59), ToolColour(3, 1));
    EXPECT_EQ(At(*canvas.surface, 64, 60), 0u);
    const POINT origin{10, 20};
    panel.DrawButton(canvas.dc, 0, 0, &origin);
    EXPECT_EQ(At(*canvas.surface, 10, 20), ToolColour(0, 0));
    // Face 0 uses the wide cells, so column 127 is still inside it, whereas face 3 ends at column
    // 63.
    EXPECT_EQ(At(*canvas.surface, 10 + 127, 20 + 49), ToolColour(0, 0));
    // A face the panel does not have is no draw and no crash.
    panel.DrawButton(canvas.dc, 0, 8, nullptr);
    panel.DrawButton(canvas.dc, 0, -1, nullptr);
}

TEST_F(ButtonFaceTest, MissingOrDamagedFileLeavesThatFaceEmptyAndLoadsTheRest)
{
    std::filesystem::remove(dir / "data3/b0003.dat");                                    // flip: missing
    testsupport::WriteBytes(dir / "data3/b0016.dat", std::vector<uint8_t>{'Q', '3', 1});   // remove: cut short
    CToolPanel panel;
    panel.LoadFaces(ToolButtonTable, nullptr);
    for (int i = 0; i < kToolButtonCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel.Face(i)->m_pDesc, &ToolButtonTable[i]);
        // The removed and shortened files belong to table entries 3 and 4. Their descriptors are
        // set all the same, and the faces after them still load.
        EXPECT_EQ(panel.Face(i)->IsEmpty(), i == 3 || i == 4);
    }
    // A non-black canvas makes a skipped draw distinguishable from one that painted black.
    testsupport::Canvas canvas(100, 100, [](int, int) -> DWORD { return 0x123456; });
    panel.DrawButton(canvas.dc, 2, 3, nullptr);
    EXPECT_EQ(At(*canvas.surface, 0, 0), 0x123456u);
    EXPECT_EQ(panel.Face(3)->m_nState, 2);   // the state is kept even without a picture
}

TEST_F(ButtonFaceTest, NoDescriptorLoadsNothing)
{
    CCellImage image;
    image.Load(nullptr);
    EXPECT_TRUE(image.IsEmpty());
    testsupport::Canvas canvas(10, 10);
    EXPECT_FALSE(image.DrawCell(canvas.dc, 0, POINT{0, 0}));
    // A cell the descriptor does not have is refused.
    EXPECT_FALSE(four.DrawCell(canvas.dc, 4, POINT{0, 0}));
    EXPECT_FALSE(four.DrawCell(canvas.dc, -1, POINT{0, 0}));
}

TEST(ButtonPanelCounts, EachPanelHasItsWindowsAndFaces)
{
    EXPECT_EQ(g_startPanel.m_nWindows, 1);
    EXPECT_EQ(g_startPanel.m_nImages, 1);
    EXPECT_EQ(g_toolPanel.m_nWindows, 8);
    EXPECT_EQ(g_toolPanel.m_nImages, 8);
    EXPECT_EQ(g_categoryPanel.m_nWindows, 8);
    EXPECT_EQ(g_categoryPanel.m_nImages, 8);
    EXPECT_EQ(g_stickerPanel.m_nWindows, 28);
    // Eight categories of 28 stickers make 224 faces, while the windows number 28, enough for one
    // category at a time.
    EXPECT_EQ(g_stickerPanel.m_nImages, 224);
}

}  // namespace
