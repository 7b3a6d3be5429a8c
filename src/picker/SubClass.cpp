// The picker buttons' own window procedures. Each one updates what the face
// will show (hover, pressed, the press flags of the main screen) before the
// button's own procedure runs, so the draw that the button then asks for
// already sees the new state; everything but the cursor and erase messages
// is forwarded to the button.
#include "picker/SubClass.h"

#include "diagnostics/log.h"
#include "picker/screen.h"
#include "view/cursor_set.h"

namespace {

// Each map is made before the first object of its kind, so it outlives them.
CSubClass::Map& StickerMap()
{
    static CSubClass::Map map;
    return map;
}

CSubClass::Map& CategoryMap()
{
    static CSubClass::Map map;
    return map;
}

CSubClass::Map& ToolMap()
{
    static CSubClass::Map map;
    return map;
}

CSubClass::Map& StartMap()
{
    static CSubClass::Map map;
    return map;
}

CSubClass* Find(CSubClass::Map& map, HWND window)
{
    auto found = map.find(window);
    return found == map.end() ? nullptr : found->second;
}

}  // namespace

CSubClass* FindStickerSubClass(HWND window) { return Find(StickerMap(), window); }
CSubClass* FindCategorySubClass(HWND window) { return Find(CategoryMap(), window); }
CSubClass* FindToolSubClass(HWND window) { return Find(ToolMap(), window); }
CSubClass* FindStartSubClass(HWND window) { return Find(StartMap(), window); }

bool IsInsideButton(LPARAM position, unsigned width, unsigned height)
{
    const unsigned x = static_cast<unsigned>(position) & 0xFFFFu;
    const unsigned y = (static_cast<unsigned>(position) >> 16) & 0xFFFFu;
    return x <= width && y <= height;
}

CSubClass::~CSubClass() {}

// A message forwarded before the previous procedure is known is reported
// (with this file and line) and dropped: there is nowhere to send it.
LRESULT CSubClass::CallOldWndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pOldWndProc) {
        AssertionFailure("m_pOldWndProc", __FILE__, __LINE__); static_assert(__LINE__ == 66, "reported line");
        return 0;
    }
    return CallWindowProcA(m_pOldWndProc, m_hWnd, message, wParam, lParam);
}

int CSubClass::AttachWith(HWND window, WNDPROC procedure, Map& map)
{
    if (window && window == m_hWnd) return 1;   // installing twice would forward to ourselves
    // Moving to another window leaves the first one as it was.
    if (m_hWnd) {
        // Hand the window its own procedure back, unless it is gone or
        // someone has replaced ours since.
        if (IsWindow(m_hWnd) && reinterpret_cast<WNDPROC>(GetWindowLongA(m_hWnd, GWL_WNDPROC)) == procedure)
            SetWindowLongA(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pOldWndProc));
        map.erase(m_hWnd);
        m_hWnd = nullptr;
        m_pOldWndProc = nullptr;
        m_nMouseState = 0;
        m_bTracking = 0;
    }
    if (!window) return 1;
    m_hWnd = window;
    m_pOldWndProc = reinterpret_cast<WNDPROC>(SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    map[window] = this;
    return 1;
}

int CStickerSubClass::Attach(HWND window) { return AttachWith(window, StickerButtonProc, StickerMap()); }
int CCategorySubClass::Attach(HWND window) { return AttachWith(window, CategoryButtonProc, CategoryMap()); }
int CToolSubClass::Attach(HWND window) { return AttachWith(window, ToolButtonProc, ToolMap()); }
int CStartSubClass::Attach(HWND window) { return AttachWith(window, StartButtonProc, StartMap()); }

CStickerSubClass::~CStickerSubClass() { Attach(nullptr); }
CCategorySubClass::~CCategorySubClass() { Attach(nullptr); }
CToolSubClass::~CToolSubClass() { Attach(nullptr); }
CStartSubClass::~CStartSubClass() { Attach(nullptr); }

namespace {

// Each array is made on first use, just after its kind's map, so the map
// outlives the objects, which leave it when they are destroyed.
template <class Kind, int Count, CSubClass::Map& (*MapOfKind)()>
Kind* MadeAfterTheirMap()
{
    static CSubClass::Map& map = MapOfKind();
    static Kind objects[Count];
    (void)map;
    return objects;
}

}  // namespace

CStickerSubClass* StickerSubClasses() { return MadeAfterTheirMap<CStickerSubClass, kStickerSubClasses, StickerMap>(); }
CCategorySubClass* CategorySubClasses()
{
    return MadeAfterTheirMap<CCategorySubClass, kCategorySubClasses, CategoryMap>();
}
CToolSubClass* ToolSubClasses() { return MadeAfterTheirMap<CToolSubClass, kToolSubClasses, ToolMap>(); }
CStartSubClass* StartSubClasses() { return MadeAfterTheirMap<CStartSubClass, kStartSubClasses, StartMap>(); }

namespace {

constexpr unsigned kStickerWidth = 60, kStickerHeight = 60;
constexpr unsigned kCategoryWidth = 60, kCategoryHeight = 65;
constexpr unsigned kToolWidth = 64, kToolHeight = 60;   // the wide quit button too

// Makes the button ask its owner to draw it; nothing is erased first.
void Repaint(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
}

// Every picker button shows the arrow, whatever tool the page has.
LRESULT OnSetCursor()
{
    SetCursor(g_cursorSet.Cursor(CURSOR_ARROW));
    return 0;
}

LRESULT Unknown(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window that carries a kind's procedure is in its map; should that
    // ever fail, the window still gets the default handling.
    return DefWindowProcA(window, message, wParam, lParam);
}

void OnStickerMouseMove(CSubClass& button, LPARAM position)
{
    if (!IsInsideButton(position, kStickerWidth, kStickerHeight)) {
        SendMessageA(button.m_hWnd, WM_MOUSELEAVE, 0, 0);
        return;
    }
    if (button.m_bTracking) return;
    button.m_nMouseState = MOUSE_HOVER;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, button.m_hWnd, 1};
    button.m_bTracking = TrackMouseEvent(&track) ? 1 : 0;
    Repaint(button.m_hWnd);
}

void OnStickerButtonDown(CSubClass& button)
{
    button.m_nMouseState = MOUSE_PRESSED;
}

// A release over the button selects it; anywhere else it is back to normal.
void OnStickerButtonUp(CSubClass& button, LPARAM position)
{
    button.m_nMouseState = IsInsideButton(position, kStickerWidth, kStickerHeight) ? MOUSE_SELECTED : MOUSE_NORMAL;
}

void OnStickerMouseLeave(CSubClass& button)
{
    button.m_bTracking = 0;
    button.m_nMouseState = MOUSE_NORMAL;
    Repaint(button.m_hWnd);
}

void OnStickerDrawItem(CSubClass& button, WPARAM id, LPARAM item)
{
    if (!g_pCurrentScreen) return;
    g_pCurrentScreen->DrawSticker(reinterpret_cast<const DRAWITEMSTRUCT*>(item), static_cast<int32_t>(id),
                                  button.m_nMouseState);
}

// The category and tool buttons: the press flag follows the held left button
// in and out of the button, and the button is drawn again.
void OnLatchMouseMove(HWND window, int32_t& pressFlag, WPARAM keys, LPARAM position, unsigned width,
                      unsigned height)
{
    if (!(keys & MK_LBUTTON)) return;
    pressFlag = IsInsideButton(position, width, height) ? 1 : 0;
    Repaint(window);
}

void OnLatchButtonDown(HWND window, int32_t& pressFlag)
{
    pressFlag = 1;
    Repaint(window);
}

LRESULT LatchButtonProc(CSubClass* button, int32_t& pressFlag, unsigned width, unsigned height, HWND window,
                        UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!button) return Unknown(window, message, wParam, lParam);
    switch (message) {
    case WM_SETCURSOR:
        return OnSetCursor();
    case WM_MOUSEMOVE:
        OnLatchMouseMove(window, pressFlag, wParam, lParam, width, height);
        break;
    case WM_LBUTTONDOWN:
        OnLatchButtonDown(window, pressFlag);
        break;
    default:
        break;
    }
    return button->CallOldWndProc(message, wParam, lParam);
}

}  // namespace

LRESULT StickerButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSubClass* button = FindStickerSubClass(window);
    if (!button) return Unknown(window, message, wParam, lParam);
    switch (message) {
    case WM_SETCURSOR:
        return OnSetCursor();
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        OnStickerMouseMove(*button, lParam);
        break;
    case WM_LBUTTONDOWN:
        OnStickerButtonDown(*button);
        break;
    case WM_LBUTTONUP:
        OnStickerButtonUp(*button, lParam);
        break;
    case WM_MOUSELEAVE:
        OnStickerMouseLeave(*button);
        break;
    case WM_DRAWITEM:
        OnStickerDrawItem(*button, wParam, lParam);
        break;
    default:
        break;
    }
    return button->CallOldWndProc(message, wParam, lParam);
}

LRESULT CategoryButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return LatchButtonProc(FindCategorySubClass(window), CategoryPressFlag(), kCategoryWidth,
                           kCategoryHeight, window, message, wParam, lParam);
}

LRESULT ToolButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return LatchButtonProc(FindToolSubClass(window), ToolPressFlag(), kToolWidth, kToolHeight, window,
                           message, wParam, lParam);
}

LRESULT StartButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSubClass* button = FindStartSubClass(window);
    if (!button) return Unknown(window, message, wParam, lParam);
    if (message == WM_SETCURSOR) return OnSetCursor();
    return button->CallOldWndProc(message, wParam, lParam);
}
