// The built-in push-button class "button" and its owner-draw protocol.
//
// An owner-drawn button (BS_OWNERDRAW) paints nothing itself: it sends
// WM_DRAWITEM to its parent with a DRAWITEMSTRUCT whenever its face must be
// drawn (painted, pressed or released, pushed state set, focus changed) and
// WM_COMMAND (MAKEWPARAM(id, BN_CLICKED), the button's handle) when a click is
// released over it. "Over it" takes in the line just right of and below it
// (x = width, y = height), where the program's button handlers also see the
// pointer inside.
#pragma once

#include "platform/types.h"

// Button styles (the low four bits choose the kind).
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL

// Notification code of a click, the high word of WM_COMMAND's wParam.
#define BN_CLICKED 0

// The button messages (BM_SETSTATE, ...) and BM_GETSTATE's bits are in
// platform/user.h.

// Owner-draw control types, actions and states.
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_DISABLED 0x0004
#define ODS_FOCUS 0x0010

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

namespace plat {

// The class name of the built-in push button, compared case-insensitively
// ("BUTTON" in a dialog template is the same class).
inline constexpr const char* kButtonClassName = "button";

// Registers the built-in control classes unless they are registered already
// (the window system forgets every class when it is reset). The window
// system calls it when a class lookup fails, so "button" is always known.
void RegisterControlClasses();

}  // namespace plat
