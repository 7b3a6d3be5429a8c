// Modal dialogs built from an in-memory template, and the global memory
// blocks that hold such templates.
//
// The template is the packed layout the program writes itself: a header,
// three wide strings (menu, class, title), an optional font part, then the
// items, each starting on a 4-byte boundary of memory and
// followed by its class, its text and a creation-data word. All fields are
// 16-bit aligned, so the structures are packed to 2 bytes.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;        // number of items
    short x;          // dialog units
    short y;
    short cx;
    short cy;
};

struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)

static_assert(sizeof(DLGTEMPLATE) == 18, "the header is 18 bytes in the packed layout");
static_assert(sizeof(DLGITEMTEMPLATE) == 18, "an item is 18 bytes in the packed layout");

typedef DLGTEMPLATE* LPDLGTEMPLATEA;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef DLGITEMTEMPLATE* LPDLGITEMTEMPLATEA;

// The dialog style bit announcing the point size and font name after the title.
#define DS_SETFONT 0x40L

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Global memory. Blocks never move: a handle is the address of the block's
// payload, which locking returns, so a template can be handed over by either.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);     // null on success, the block on failure
size_t GlobalSize(HGLOBAL block);

// Our base units: a dialog unit is 2 pixels across (8 / 4) and 2 pixels down
// (16 / 8), so templates written in half pixels convert exactly.
LONG GetDialogBaseUnits();

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);

namespace plat {

// A template read back into plain values (strings as UTF-16 code units; a
// class given by number is kept as its ordinal).
struct DialogItemInfo {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    std::u16string className;
    WORD classOrdinal = 0;       // non-zero when the class was given by number
    std::u16string text;
};

struct DialogTemplateInfo {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::u16string menu, className, title;
    WORD pointSize = 0;
    std::u16string fontName;
    std::vector<DialogItemInfo> items;
};

// Reads a template of at most `size` bytes. False (and `out` unspecified)
// when the layout runs past the end or is malformed.
bool ReadDialogTemplate(const void* data, size_t size, DialogTemplateInfo* out);

// How many bytes a template pointer may be read: the rest of its global block
// when it lies in one, else a conservative cap.
size_t ReadableTemplateBytes(const void* data);

// Dialog units to pixels with our base units.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

// Called once for every modal dialog loop that starts, with the dialog
// window, after WM_INITDIALOG and before the first message is read. The
// script interpreter uses it to answer dialogs. Null clears it.
typedef void (*DialogStartHook)(HWND dialog);
void SetDialogStartHook(DialogStartHook hook);

}  // namespace plat
