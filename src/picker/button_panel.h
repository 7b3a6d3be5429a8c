// The picker's four groups of owner-drawn push buttons. A panel creates its
// button windows from a table of records, owns one face per image slot and
// gives its windows their kind of sub-classing. All four panels live for the
// whole run: they are made before the main window and go at exit.
#pragma once

#include "picker/cell_image.h"
#include "platform/types.h"

#include <cstdint>

// One button window: its command id (also the control id) and its place in
// the main window's client area.
struct ButtonRecord {
    HWND m_hWnd;       // null until the panel creates the window
    int32_t m_nId;
    int32_t m_nX;
    int32_t m_nY;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

class CButtonPanel {
public:
    CButtonPanel(int32_t images, int32_t windows);
    // Virtual operations: the destructor, AttachSubClass, DetachSubClass.
    // The destructor detaches the windows, then lets the faces go.
    virtual ~CButtonPanel();
    virtual void AttachSubClass() = 0;
    virtual void DetachSubClass() = 0;

    CButtonPanel(const CButtonPanel&) = delete;
    CButtonPanel& operator=(const CButtonPanel&) = delete;

    // Points face i at descriptors[i] (which must outlive the panel) and loads it.
    void LoadFaces(const CellImageDesc* descriptors, HWND window);
    // Creates the m_nWindows button windows of records as children of parent
    // and remembers the records; a window that cannot be made stays null.
    void CreateButtons(HWND parent, ButtonRecord* records);
    // Draws face index in the given request; a null origin is (0, 0) of target.
    void DrawButton(HDC target, int32_t request, int32_t index, const POINT* origin);

    CButtonImage* Face(int32_t index);   // null for an index outside the panel
    HWND Window(int32_t index) const;    // null before CreateButtons or outside the panel

    CButtonImage* m_pImages;   // owned, m_nImages faces
    int32_t m_nImages;
    int32_t m_nWindows;
    ButtonRecord* m_pRecords = nullptr;   // not owned
};

class CStartPanel : public CButtonPanel {
public:
    CStartPanel();
    ~CStartPanel() override;
    void AttachSubClass() override;
    void DetachSubClass() override;
};

class CToolPanel : public CButtonPanel {
public:
    CToolPanel();
    ~CToolPanel() override;
    void AttachSubClass() override;
    void DetachSubClass() override;
};

class CCategoryPanel : public CButtonPanel {
public:
    CCategoryPanel();
    ~CCategoryPanel() override;
    void AttachSubClass() override;
    void DetachSubClass() override;
};

class CStickerPanel : public CButtonPanel {
public:
    CStickerPanel();
    ~CStickerPanel() override;
    void AttachSubClass() override;
    void DetachSubClass() override;
};

constexpr int32_t kStartButtonCount = 1;
constexpr int32_t kCategoryButtonCount = 8;
constexpr int32_t kStickerButtonWindows = 28;

extern CStartPanel g_startPanel;         // 1 window, 1 face
extern CToolPanel g_toolPanel;           // 8 windows, 8 faces
extern CCategoryPanel g_categoryPanel;   // 8 windows, 8 faces
extern CStickerPanel g_stickerPanel;     // 28 windows, 224 faces (face i: sticker i)
