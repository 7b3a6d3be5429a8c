/*
 * Creates owner-drawn button windows from tables of records, loads and draws their faces, and ties
 * each window to the sub-class object of the same index. A screen calls CreateButtons before
 * AttachSubClass, because attaching looks the handles up in the stored records. Faces and windows
 * are indexed separately, and the panels share no state with each other.
 */
#include "picker/button_panel.h"

#include "picker/SubClass.h"
#include "platform/controls.h"
#include "platform/user.h"

CButtonPanel::CButtonPanel(int32_t images, int32_t windows)
    : m_pImages(new CButtonImage[images]), m_nImages(images), m_nWindows(windows)
{
}

CButtonPanel::~CButtonPanel()
{
    // Each concrete panel has detached its windows in its own destructor.
    delete[] m_pImages;
    m_pImages = nullptr;
}

void CButtonPanel::LoadFaces(const CellImageDesc* descriptors, HWND window)
{
    if (!descriptors) return;
    for (int32_t i = 0; i < m_nImages; ++i) {
        // The descriptor has to be set first, since Load returns at once without one.
        m_pImages[i].m_pDesc = &descriptors[i];
        m_pImages[i].Load(window);
    }
}

void CButtonPanel::CreateButtons(HWND parent, ButtonRecord* records)
{
    if (!records) return;
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(parent, GWL_HINSTANCE));
    for (int32_t i = 0; i < m_nWindows; ++i) {
        ButtonRecord& r = records[i];
        // For a child window the menu argument carries the control id, which comes back in
        // WM_COMMAND. BS_OWNERDRAW makes the parent receive WM_DRAWITEM instead of the button
        // painting itself.
        r.m_hWnd = CreateWindowExA(0, plat::kButtonClassName, "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r.m_nX,
                                   r.m_nY, r.m_nWidth, r.m_nHeight, parent, PLAT_ID_AS_MENU(r.m_nId), instance,
                                   nullptr);
    }
    // The table is kept by pointer, so when a screen nulls a handle in its own record, Window
    // returns null for it too.
    m_pRecords = records;
}

// Drawing also changes the face's remembered state: a hover request (1) on a selected face (3)
// leaves it at 3, and only FACE_RESET (5) brings it back to normal.
void CButtonPanel::DrawButton(HDC target, int32_t request, int32_t index, const POINT* origin)
{
    CButtonImage* face = Face(index);
    if (!face) return;
    face->DrawState(target, request, origin ? *origin : POINT{0, 0});
}

CButtonImage* CButtonPanel::Face(int32_t index)
{
    if (index < 0 || index >= m_nImages || !m_pImages) return nullptr;
    return &m_pImages[index];
}

HWND CButtonPanel::Window(int32_t index) const
{
    if (!m_pRecords || index < 0 || index >= m_nWindows) return nullptr;
    return m_pRecords[index].m_hWnd;
}

static_assert(kStartSubClasses == kStartButtonCount && kToolSubClasses == kToolButtonCount &&
                  kCategorySubClasses == kCategoryButtonCount && kStickerSubClasses == kStickerButtonWindows,
              "one sub-class object per button window");
static_assert(int32_t{MOUSE_NORMAL} == int32_t{FACE_NORMAL} && int32_t{MOUSE_HOVER} == int32_t{FACE_HOVER} &&
                  int32_t{MOUSE_PRESSED} == int32_t{FACE_PRESSED} && int32_t{MOUSE_SELECTED} == int32_t{FACE_SELECTED},
              "a sticker button's mouse state is the request its face is drawn with");

namespace {

// Attaches object i of a kind to window i; a window that could not be made
// gets nothing.
template <typename Kind>
void AttachAll(Kind* objects, const CButtonPanel& panel)
{
    // Before CreateButtons, Window gives null for every index, so attaching too early does
    // nothing.
    for (int32_t i = 0; i < panel.m_nWindows; ++i) {
        HWND window = panel.Window(i);
        if (window) objects[i].Attach(window);
    }
}

template <typename Kind>
void DetachAll(Kind* objects, const CButtonPanel& panel)
{
    // No handle is looked up here; Attach(nullptr) does nothing on a detached object, so repeated
    // calls and panels without windows are fine.
    for (int32_t i = 0; i < panel.m_nWindows; ++i) objects[i].Attach(nullptr);
}

}  // namespace

// Each constructor asks for its kind's objects, so they are made first and
// destroyed after the panel, which detaches them on its way out.
CStartPanel::CStartPanel() : CButtonPanel(kStartButtonCount, kStartButtonCount) { StartSubClasses(); }
// Detaching belongs in the concrete destructor: once the base destructor runs, a virtual call no
// longer reaches this class.
CStartPanel::~CStartPanel() { DetachSubClass(); }
void CStartPanel::AttachSubClass() { AttachAll(StartSubClasses(), *this); }
void CStartPanel::DetachSubClass() { DetachAll(StartSubClasses(), *this); }

CToolPanel::CToolPanel() : CButtonPanel(kToolButtonCount, kToolButtonCount) { ToolSubClasses(); }
CToolPanel::~CToolPanel() { DetachSubClass(); }
void CToolPanel::AttachSubClass() { AttachAll(ToolSubClasses(), *this); }
void CToolPanel::DetachSubClass() { DetachAll(ToolSubClasses(), *this); }

CCategoryPanel::CCategoryPanel() : CButtonPanel(kCategoryButtonCount, kCategoryButtonCount) { CategorySubClasses(); }
CCategoryPanel::~CCategoryPanel() { DetachSubClass(); }
void CCategoryPanel::AttachSubClass() { AttachAll(CategorySubClasses(), *this); }
void CCategoryPanel::DetachSubClass() { DetachAll(CategorySubClasses(), *this); }

// There are more faces than windows here: Face(30) exists, while Window(30) is null.
CStickerPanel::CStickerPanel() : CButtonPanel(kStickerCount, kStickerButtonWindows) { StickerSubClasses(); }
CStickerPanel::~CStickerPanel() { DetachSubClass(); }
void CStickerPanel::AttachSubClass() { AttachAll(StickerSubClasses(), *this); }
void CStickerPanel::DetachSubClass() { DetachAll(StickerSubClasses(), *this); }

CStartPanel g_startPanel;
CToolPanel g_toolPanel;
CCategoryPanel g_categoryPanel;
CStickerPanel g_stickerPanel;
