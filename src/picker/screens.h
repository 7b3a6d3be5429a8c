// The two screens of the main window: the title screen (title picture on a
// tiled background, one start button) and the main screen (the frame around
// the page with the picker's 44 buttons). The main screen also holds the
// picker's selection: the current category, the selected sticker and the
// active tool. 0xFFFF in an identifier field means none.
#pragma once

#include "picker/button_panel.h"
#include "document/catalogue.h"
#include "picker/cell_image.h"
#include "picker/screen.h"
#include "platform/controls.h"
#include "platform/types.h"

#include <cstdint>

class CTitleScreen : public CScreen {
public:
    CTitleScreen();
    ~CTitleScreen() override;
    void Load(HWND window) override;
    void Paint(HDC dc) override;
    void Create(HWND window) override;
    void Destroy() override;
    void DrawControl(const DRAWITEMSTRUCT* item, int32_t id) override;
    int DrawSticker(const DRAWITEMSTRUCT* item, int32_t id, int32_t hoverState) override;
    void ClearSelectedSticker() override;

    CCellImage m_TitlePicture;
    CCellImage m_TitleTile;
    ButtonRecord m_StartButton[kStartButtonCount];   // id 1000 at (450, 538), 124 by 50
    CellImageDesc m_StartDesc;                       // the start face, built by Create
};

class CMainScreen : public CScreen {
public:
    CMainScreen();
    ~CMainScreen() override;
    void Load(HWND window) override;
    void Paint(HDC dc) override;     // the frame, then the page view repaints the page
    void Create(HWND window) override;
    void Destroy() override;         // nothing: the main screen's buttons stay to the end
    void DrawControl(const DRAWITEMSTRUCT* item, int32_t id) override;
    int DrawSticker(const DRAWITEMSTRUCT* item, int32_t id, int32_t hoverState) override;
    void ClearSelectedSticker() override;

    // Builds the 240 face descriptors and loads every face of the tool,
    // category and sticker panels, so switching categories never reads a file.
    void PrepareFaces(HWND window);
    void PaintFrame(HDC dc);
    void DrawPageLabel(HDC dc);            // cell n for page n
    void SetActiveTool(int32_t id);        // 1004, 1005 or kNoId
    // A tool button (1001 to 1008) shown pushed for 125 ms, then its command
    // posted to window; what a key does instead of a click.
    void ClickButton(HWND window, int32_t id);
    // How many pressed faces ClickButton has held so far in the run.
    uint32_t PressedFacesShown() const { return m_pressedFacesShown; }
    // The flip or remove tool made active, its button pushed and released at
    // once, its command posted to window.
    void SelectTool(HWND window, int32_t id);

    // The button window of a command id (1001 to 1044), or null.
    HWND ButtonWindow(int32_t id) const;
    // The record of a command id (1001 to 1044), or null.
    const ButtonRecord* Record(int32_t id) const;
    // Draws the button's face again as it was last drawn, straight into the
    // button (what a ring drawn over it had covered).
    void RedrawFace(int32_t id);
    // The four frame pieces drawn as if dc's origin were at offset of the main window.
    void PaintFrameAt(HDC dc, POINT offset);

    CCellImage m_FrameBars;      // cell 0 top bar, cell 1 bottom bar
    CCellImage m_FrameColumns;   // cell 0 left column, cell 1 right column
    CCellImage m_PageLabels;     // cell n: the label of page n

    int32_t m_nCategory = 1009;          // current category, 1009 to 1016
    int32_t m_nFocusCategory = kNoId;    // category button that last gained the focus
    int32_t m_bCategoryPress = 0;        // 1 while the left button is held over a category button
    int32_t m_nSticker = kNoId;          // selected sticker button, 1017 to 1044
    int32_t m_nTool = kNoId;             // active tool, 1004 or 1005
    int32_t m_nFocusTool = kNoId;        // flip or remove button that last gained the focus
    int32_t m_bToolPress = 0;            // 1 while the left button is held over a tool button

    // The button tables, indexed by id minus the group's first id.
    ButtonRecord m_ToolButtons[kToolButtonCount];          // 1001 to 1008
    ButtonRecord m_CategoryButtons[kCategoryButtonCount];  // 1009 to 1016
    ButtonRecord m_StickerButtons[kStickerButtonWindows];  // 1017 to 1044

    // The faces' descriptors; the faces point into them for the whole run.
    CellImageDesc m_ToolDescs[kToolButtonCount];
    CellImageDesc m_CategoryDescs[kCategoryCount];
    CellImageDesc m_ThumbDescs[kStickerCount];

private:
    uint32_t m_pressedFacesShown = 0;
    void DrawFace(CButtonPanel& panel, const DRAWITEMSTRUCT* item, int32_t face, int32_t request);
    void DrawLatch(const DRAWITEMSTRUCT* item, int32_t id, int32_t active, int32_t& focus, int32_t press,
                   CButtonPanel& panel, int32_t face);
};

// The latch rules of the category, flip and remove buttons: which rule of
// seven decides and what it draws (request, or -1 for nothing). Rule 1 also
// makes the button the focus one.
struct LatchDecision {
    int rule;
    int32_t request;
};
LatchDecision DecideLatch(UINT action, UINT state, int32_t id, int32_t active, int32_t focus, int32_t press);

// Where the main screen's art goes, in main-window pixels.
constexpr POINT kTopBarOrigin = {0, 0};
constexpr POINT kBottomBarOrigin = {0, 678};
constexpr POINT kLeftColumnOrigin = {0, 90};
constexpr POINT kRightColumnOrigin = {934, 90};
constexpr POINT kPageLabelOrigin = {414, 705};
constexpr POINT kTitlePictureOrigin = {282, 150};
constexpr int32_t kClickHoldMs = 125;

// The screens and the main window's view of them, for the whole run.
extern CTitleScreen g_titleScreen;
extern CMainScreen g_mainScreen;
