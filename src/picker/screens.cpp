#include "picker/screens.h"

#include "picker/commands.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/user.h"
#include "settings/settings.h"
#include "view/anim_view.h"

namespace {

using plat::kScreenHeight;
using plat::kScreenWidth;
constexpr int kTileStep = 8;

constexpr ButtonRecord kStartLayout = {nullptr, IDM_START, 450, 538, 124, 50};

constexpr ButtonRecord kToolLayout[kToolButtonCount] = {
    {nullptr, IDM_QUIT, 13, 20, 128, 50},      {nullptr, IDM_PRINT, 885, 15, 64, 60},
    {nullptr, IDM_CLEAR, 416, 15, 64, 60},     {nullptr, IDM_FLIP, 481, 15, 64, 60},
    {nullptr, IDM_REMOVE, 546, 15, 64, 60},    {nullptr, IDM_INFO, 951, 15, 64, 60},
    {nullptr, IDM_PREVPAGE, 350, 694, 64, 60}, {nullptr, IDM_NEXTPAGE, 609, 694, 64, 60},
};

constexpr int32_t kCategoryX[kCategoryButtonCount] = {150, 215, 280, 345, 619, 684, 749, 814};
constexpr int32_t kCategoryY = 9;

// The sticker buttons run round the page in steps of 65 pixels: down the
// left column, along the bottom bar on both sides of the page turning, and
// up the right column.
constexpr int32_t kStickerStep = 65;

POINT StickerButtonPlace(int item)   // item 1 to 28
{
    if (item <= 9) return POINT{15, 109 + kStickerStep * (item - 1)};
    if (item <= 14) return POINT{15 + kStickerStep * (item - 10), 694};
    if (item <= 19) return POINT{689 + kStickerStep * (item - 15), 694};
    return POINT{949, 629 - kStickerStep * (item - 20)};
}

bool IsToolId(int32_t id) { return id >= IDM_QUIT && id <= IDM_NEXTPAGE; }
bool IsCategoryId(int32_t id) { return id >= IDM_CATEGORY_FIRST && id <= IDM_CATEGORY_LAST; }
bool IsStickerId(int32_t id) { return id >= IDM_STICKER_FIRST && id <= IDM_STICKER_LAST; }

void SetPushed(HWND button, bool pushed)
{
    if (button) SendMessageA(button, BM_SETSTATE, pushed ? 1 : 0, 0);
}

// Setting the pushed state repaints a face normal only when the draw request
// is exactly "selected"; a button that holds the keyboard focus (given back
// to it by a dialog that closed, say) adds the focus bit and would keep its
// face. The main window keeps the focus anyway, so it takes it first.
void ResetFace(HWND button)
{
    if (!button) return;
    if (GetFocus() == button) SetFocus(GetParent(button));
    SetPushed(button, true);
}

}  // namespace

CScreen::~CScreen() {}

// ---------------------------------------------------------------- title screen

CTitleScreen::CTitleScreen() : m_StartButton{kStartLayout}, m_StartDesc{0, nullptr, std::string()} {}

CTitleScreen::~CTitleScreen() = default;

void CTitleScreen::Load(HWND window)
{
    m_TitlePicture.m_pDesc = &TitlePictureDesc;
    m_TitlePicture.Load(window);
    m_TitleTile.m_pDesc = &TitleTileDesc;
    m_TitleTile.Load(window);
}

// Composed off screen and copied in one block, so the tiles never flicker.
void CTitleScreen::Paint(HDC dc)
{
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kScreenWidth, kScreenHeight);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    for (int y = 0; y < kScreenHeight; y += kTileStep)
        for (int x = 0; x < kScreenWidth; x += kTileStep) m_TitleTile.DrawCell(memory, 0, POINT{x, y});
    m_TitlePicture.DrawCell(memory, 0, kTitlePictureOrigin);
    BitBlt(dc, 0, 0, kScreenWidth, kScreenHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

void CTitleScreen::Create(HWND window)
{
    m_StartDesc = CellImageDesc{2, StartFaceCells, "\\data3\\b0013.dat"};
    g_startPanel.LoadFaces(&m_StartDesc, window);
    g_startPanel.CreateButtons(window, m_StartButton);
    g_startPanel.AttachSubClass();
    InvalidateRect(window, nullptr, FALSE);
}

void CTitleScreen::Destroy()
{
    if (m_StartButton[0].m_hWnd) DestroyWindow(m_StartButton[0].m_hWnd);
    m_StartButton[0].m_hWnd = nullptr;
}

void CTitleScreen::DrawControl(const DRAWITEMSTRUCT* item, int32_t id)
{
    if (!item) return;
    const int32_t request = (item->itemState & ODS_SELECTED) ? FACE_PRESSED : FACE_NORMAL;
    g_startPanel.DrawButton(item->hDC, request, id - IDM_START, nullptr);
}

int CTitleScreen::DrawSticker(const DRAWITEMSTRUCT*, int32_t, int32_t) { return 0; }

void CTitleScreen::ClearSelectedSticker() {}

// ---------------------------------------------------------------- main screen

LatchDecision DecideLatch(UINT action, UINT state, int32_t id, int32_t active, int32_t focus, int32_t press)
{
    if (action == ODA_FOCUS && (state & ODS_FOCUS)) return {1, FACE_PRESSED};
    if (id == focus) {
        if (press == 1) return {2, FACE_PRESSED};
        if (press == 0 && id != active) return {2, FACE_RESET};
        return {2, -1};
    }
    if (action == ODA_SELECT && state == ODS_SELECTED) return {3, FACE_RESET};
    if (action == ODA_DRAWENTIRE && state == ODS_SELECTED) return {4, FACE_RESET};
    if (id != active && action == ODA_DRAWENTIRE && state == 0) return {5, FACE_RESET};
    if (id == active) return {6, FACE_PRESSED};
    return {7, -1};
}

CMainScreen::CMainScreen()
{
    for (int i = 0; i < kToolButtonCount; ++i) m_ToolButtons[i] = kToolLayout[i];
    for (int i = 0; i < kCategoryButtonCount; ++i)
        m_CategoryButtons[i] = ButtonRecord{nullptr, IDM_CATEGORY_FIRST + i, kCategoryX[i], kCategoryY, 60, 65};
    for (int i = 0; i < kStickerButtonWindows; ++i) {
        const POINT place = StickerButtonPlace(i + 1);
        m_StickerButtons[i] = ButtonRecord{nullptr, IDM_STICKER_FIRST + i, place.x, place.y, 60, 60};
    }
}

CMainScreen::~CMainScreen() = default;

void CMainScreen::Load(HWND window)
{
    m_FrameBars.m_pDesc = &FrameBarsDesc;
    m_FrameBars.Load(window);
    m_FrameColumns.m_pDesc = &FrameColumnsDesc;
    m_FrameColumns.Load(window);
    m_PageLabels.m_pDesc = &PageLabelDesc;
    m_PageLabels.Load(window);
}

void CMainScreen::Paint(HDC dc)
{
    PaintFrame(dc);
    g_animView.Refresh();
}

void CMainScreen::Create(HWND window)
{
    g_toolPanel.CreateButtons(window, m_ToolButtons);
    g_toolPanel.AttachSubClass();
    g_categoryPanel.CreateButtons(window, m_CategoryButtons);
    g_categoryPanel.AttachSubClass();
    g_stickerPanel.CreateButtons(window, m_StickerButtons);
    g_stickerPanel.AttachSubClass();
    InvalidateRect(window, nullptr, FALSE);
}

void CMainScreen::Destroy() {}

void CMainScreen::PrepareFaces(HWND window)
{
    for (int i = 0; i < kToolButtonCount; ++i) m_ToolDescs[i] = ToolButtonTable[i];
    for (int i = 0; i < kCategoryCount; ++i) m_CategoryDescs[i] = CategoryButtonTable[i];
    for (int i = 0; i < kStickerCount; ++i) m_ThumbDescs[i] = StickerThumbDesc(i);
    g_toolPanel.LoadFaces(m_ToolDescs, window);
    g_categoryPanel.LoadFaces(m_CategoryDescs, window);
    g_stickerPanel.LoadFaces(m_ThumbDescs, window);
}

void CMainScreen::PaintFrame(HDC dc)
{
    PaintFrameAt(dc, POINT{0, 0});
    DrawPageLabel(dc);
}

void CMainScreen::PaintFrameAt(HDC dc, POINT offset)
{
    auto at = [&](POINT p) { return POINT{p.x - offset.x, p.y - offset.y}; };
    m_FrameBars.DrawCell(dc, 0, at(kTopBarOrigin));
    m_FrameBars.DrawCell(dc, 1, at(kBottomBarOrigin));
    m_FrameColumns.DrawCell(dc, 0, at(kLeftColumnOrigin));
    m_FrameColumns.DrawCell(dc, 1, at(kRightColumnOrigin));
}

void CMainScreen::DrawPageLabel(HDC dc)
{
    m_PageLabels.DrawCell(dc, g_PageIndex.GetPage(), kPageLabelOrigin);
}

const ButtonRecord* CMainScreen::Record(int32_t id) const
{
    if (IsToolId(id)) return &m_ToolButtons[id - IDM_QUIT];
    if (IsCategoryId(id)) return &m_CategoryButtons[id - IDM_CATEGORY_FIRST];
    if (IsStickerId(id)) return &m_StickerButtons[id - IDM_STICKER_FIRST];
    return nullptr;
}

HWND CMainScreen::ButtonWindow(int32_t id) const
{
    const ButtonRecord* record = Record(id);
    return record ? record->m_hWnd : nullptr;
}

// A face that could not be read leaves its button blank: the frame behind the
// button shows, never what was on the screen there before (another sticker's
// thumbnail, or the title screen).
void CMainScreen::DrawFace(CButtonPanel& panel, const DRAWITEMSTRUCT* item, int32_t face, int32_t request)
{
    CButtonImage* image = panel.Face(face);
    if (!image) return;
    if (image->IsEmpty()) {
        const ButtonRecord* record = Record(static_cast<int32_t>(item->CtlID));
        if (record) PaintFrameAt(item->hDC, POINT{record->m_nX, record->m_nY});
    }
    panel.DrawButton(item->hDC, request, face, nullptr);
}

void CMainScreen::DrawLatch(const DRAWITEMSTRUCT* item, int32_t id, int32_t active, int32_t& focus, int32_t press,
                            CButtonPanel& panel, int32_t face)
{
    const LatchDecision decision = DecideLatch(item->itemAction, item->itemState, id, active, focus, press);
    if (decision.rule == 1) focus = id;
    if (decision.request >= 0) DrawFace(panel, item, face, decision.request);
}

namespace {

// With printing turned off the print button has one face for every state.
// Loaded on every draw, so nothing stays held between two paints; false
// when the picture is missing (the usual face is drawn then).
bool DrawPrintOffFace(HDC dc)
{
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), "PrintOffFace");
    if (!bitmap) return false;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return true;
}

}  // namespace

void CMainScreen::DrawControl(const DRAWITEMSTRUCT* item, int32_t id)
{
    if (!item) return;
    if (id == IDM_PRINT && !settings::Current().IsOn("print") && DrawPrintOffFace(item->hDC)) return;
    if (IsCategoryId(id)) {
        DrawLatch(item, id, m_nCategory, m_nFocusCategory, m_bCategoryPress, g_categoryPanel,
                  id - IDM_CATEGORY_FIRST);
    } else if (id == IDM_FLIP || id == IDM_REMOVE) {
        DrawLatch(item, id, m_nTool, m_nFocusTool, m_bToolPress, g_toolPanel, id - IDM_QUIT);
    } else if (IsToolId(id)) {
        // A door that cannot be used does not look pressed either.
        const bool pressed = (item->itemState & ODS_SELECTED) && !(id == IDM_QUIT && settings::Current().Is("quit", "no"));
        DrawFace(g_toolPanel, item, id - IDM_QUIT, pressed ? FACE_PRESSED : FACE_NORMAL);
    }
}

int CMainScreen::DrawSticker(const DRAWITEMSTRUCT* item, int32_t id, int32_t hoverState)
{
    if (!item || !IsStickerId(id) || !IsCategoryId(m_nCategory)) return 0;
    const int32_t face = (m_nCategory - IDM_CATEGORY_FIRST) * kItemsPerCategory + (id - IDM_STICKER_FIRST);
    // A pushed state set from outside (a new category, a selection cleared)
    // resets the face, even out of its selected state.
    const bool reset = item->itemAction == ODA_SELECT && item->itemState == ODS_SELECTED;
    DrawFace(g_stickerPanel, item, face, reset ? FACE_RESET : hoverState);
    return 1;
}

void CMainScreen::RedrawFace(int32_t id)
{
    HWND button = ButtonWindow(id);
    if (!button) return;
    CButtonImage* face = nullptr;
    if (IsToolId(id)) face = g_toolPanel.Face(id - IDM_QUIT);
    else if (IsCategoryId(id)) face = g_categoryPanel.Face(id - IDM_CATEGORY_FIRST);
    else if (IsStickerId(id) && IsCategoryId(m_nCategory))
        face = g_stickerPanel.Face((m_nCategory - IDM_CATEGORY_FIRST) * kItemsPerCategory + (id - IDM_STICKER_FIRST));
    if (!face) return;
    HDC dc = GetDC(button);
    if (!dc) return;
    if (!(id == IDM_PRINT && !settings::Current().IsOn("print") && DrawPrintOffFace(dc))) {
        if (face->IsEmpty()) {
            const ButtonRecord* record = Record(id);
            if (record) PaintFrameAt(dc, POINT{record->m_nX, record->m_nY});
        }
        face->DrawCell(dc, face->m_nCell, POINT{0, 0});
    }
    ReleaseDC(button, dc);
}

void CMainScreen::ClearSelectedSticker()
{
    if (m_nSticker == kNoId) return;
    ResetFace(ButtonWindow(m_nSticker));
    m_nSticker = kNoId;
}

void CMainScreen::SetActiveTool(int32_t id)
{
    // Pushing the old tool's button repaints it normal (a set pushed state resets a latch).
    if (m_nTool != kNoId && m_nTool != id) ResetFace(ButtonWindow(m_nTool));
    m_nTool = id;
}

void CMainScreen::ClickButton(HWND window, int32_t id)
{
    if (!IsToolId(id)) return;
    HWND button = ButtonWindow(id);
    SetPushed(button, true);
    // The pressed face is shown for a moment before the command runs; Sleep
    // presents what was drawn before it pauses.
    Sleep(kClickHoldMs);
    ++m_pressedFacesShown;
    SetPushed(button, false);
    PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void CMainScreen::SelectTool(HWND window, int32_t id)
{
    if (!IsToolId(id)) return;
    SetActiveTool(id);
    HWND button = ButtonWindow(id);
    SetPushed(button, true);
    SetPushed(button, false);
    PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// ---------------------------------------------------------------- the screens

CTitleScreen g_titleScreen;
CMainScreen g_mainScreen;
CScreen* g_pCurrentScreen = nullptr;
CScreen* g_pPreviousScreen = nullptr;

int32_t& CategoryPressFlag() { return g_mainScreen.m_bCategoryPress; }
int32_t& ToolPressFlag() { return g_mainScreen.m_bToolPress; }

void SetCurrentScreen(CScreen* screen)
{
    g_pPreviousScreen = g_pCurrentScreen;
    g_pCurrentScreen = screen;
}
