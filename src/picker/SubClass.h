// Window sub-classing of the picker's buttons: each button window gets a
// procedure of our own that runs before the button's own one (which it then
// forwards to), for the hover face, live pressed feedback and the arrow
// cursor. One kind per button panel; each kind keeps an ordered map from
// window handle to its object, and a window carries the kind's procedure
// exactly while its object is in that map.
#pragma once

#include "platform/user.h"

#include <cstdint>
#include <map>

// A sticker button's mouse state; the screen draws its face with the same
// number as the request.
enum StickerMouseState : int32_t {
    MOUSE_NORMAL = 0,
    MOUSE_HOVER = 1,
    MOUSE_PRESSED = 2,
    MOUSE_SELECTED = 3,
};

class CSubClass {
public:
    typedef std::map<HWND, CSubClass*> Map;

    // Virtual operations: CallOldWndProc, the destructor, Attach.
    virtual LRESULT CallOldWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual ~CSubClass();
    // A window: installs the kind's procedure on it (1). Null: gives the
    // window its former procedure back (1), or does nothing when detached (1).
    virtual int Attach(HWND window) = 0;

    int32_t m_nMouseState = 0;   // sticker kind: 0 normal, 1 hover, 2 pressed, 3 selected
    int32_t m_bTracking = 0;     // sticker kind: non-zero while a leave notification is asked for
    HWND m_hWnd = nullptr;
    WNDPROC m_pOldWndProc = nullptr;

protected:
    // Attach for a kind with its procedure and its map.
    int AttachWith(HWND window, WNDPROC procedure, Map& map);
};

class CStickerSubClass : public CSubClass {
public:
    ~CStickerSubClass() override;   // detaches
    int Attach(HWND window) override;
};

class CCategorySubClass : public CSubClass {
public:
    ~CCategorySubClass() override;   // detaches
    int Attach(HWND window) override;
};

class CToolSubClass : public CSubClass {
public:
    ~CToolSubClass() override;   // detaches
    int Attach(HWND window) override;
};

class CStartSubClass : public CSubClass {
public:
    ~CStartSubClass() override;   // detaches
    int Attach(HWND window) override;
};

LRESULT StickerButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CategoryButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToolButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StartButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr int kStickerSubClasses = 28;
constexpr int kCategorySubClasses = 8;
constexpr int kToolSubClasses = 8;
constexpr int kStartSubClasses = 1;

// The fixed arrays, object i serving window i of the matching panel. They are
// made on first use, so a panel that asks for them in its constructor is
// destroyed before them and can still detach its windows at exit.
CStickerSubClass* StickerSubClasses();     // 28
CCategorySubClass* CategorySubClasses();   // 8
CToolSubClass* ToolSubClasses();           // 8
CStartSubClass* StartSubClasses();         // 1

// Whether a button message's position (x the low 16 bits, y the high 16
// bits, both unsigned, so left of or above the button is outside) lies
// inside a width by height button; the line x = width, y = height counts in.
bool IsInsideButton(LPARAM position, unsigned width, unsigned height);

// The object a kind's map holds for a window, or null.
CSubClass* FindStickerSubClass(HWND window);
CSubClass* FindCategorySubClass(HWND window);
CSubClass* FindToolSubClass(HWND window);
CSubClass* FindStartSubClass(HWND window);
