// A test-side builder of the picture dialog's template, written the way the
// program builds it: header and item tables in half pixels, converted with
// the base units, items aligned to 4 bytes, strings as wide strings.
#pragma once

#include "platform/dialogs.h"
#include "platform/user.h"

#include <cstring>

namespace testing_support {

struct HeaderRecord {
    DWORD style;
    short x, y, cx, cy;
    const char16_t* menu;
    const char16_t* className;
    const char16_t* title;
    WORD pointSize;
    const char16_t* fontName;
};

struct ItemRecord {
    LONG x, y, cx, cy;
    LONG id;
    DWORD style;
    const char16_t* className;   // null ends the list
    const char16_t* text;
};

inline WORD* WriteWide(WORD* out, const char16_t* text)
{
    while (text && *text) *out++ = static_cast<WORD>(*text++);
    *out++ = 0;
    return out;
}

// Aligns the write pointer itself, as the program does.
inline WORD* AlignTo4(WORD* p)
{
    return reinterpret_cast<WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t{3});
}

// childStyle is the window system's WS_CHILD, added to every item.
inline HGLOBAL BuildTemplate(const HeaderRecord& header, const ItemRecord* items, DWORD childStyle)
{
    LONG units = GetDialogBaseUnits();
    int bx = LOWORD(units), by = HIWORD(units);
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 4096);
    if (!block) return nullptr;
    auto* dlg = static_cast<DLGTEMPLATE*>(GlobalLock(block));
    dlg->style = header.style;
    dlg->dwExtendedStyle = 0;
    dlg->cdit = 0;
    dlg->x = header.x;
    dlg->y = header.y;
    dlg->cx = static_cast<short>(header.cx * 8 / bx);
    dlg->cy = static_cast<short>(header.cy * 16 / by);
    WORD* p = reinterpret_cast<WORD*>(dlg + 1);
    p = WriteWide(p, header.menu);
    p = WriteWide(p, header.className);
    p = WriteWide(p, header.title);
    if (header.style & DS_SETFONT) {
        *p++ = header.pointSize;
        p = WriteWide(p, header.fontName);
    }
    for (const ItemRecord* item = items; item->className; ++item) {
        p = AlignTo4(p);
        DLGITEMTEMPLATE raw;
        raw.style = item->style | childStyle;
        raw.dwExtendedStyle = 0;
        raw.x = static_cast<short>(item->x * 8 / bx);
        raw.y = static_cast<short>(item->y * 16 / by);
        raw.cx = static_cast<short>(item->cx * 8 / bx);
        raw.cy = static_cast<short>(item->cy * 16 / by);
        raw.id = static_cast<WORD>(item->id);
        std::memcpy(p, &raw, sizeof raw);
        p += sizeof raw / sizeof(WORD);
        p = WriteWide(p, item->className);
        p = WriteWide(p, item->text);
        *p++ = 0;
        ++dlg->cdit;
    }
    GlobalUnlock(block);
    return block;
}

// Centres the dialog over its parent by the program's rule: the parent's right
// and bottom serve as its width and height.
inline void CenterOverParent(HWND dialog, int offset)
{
    RECT parent, self;
    GetWindowRect(GetParent(dialog), &parent);
    GetWindowRect(dialog, &self);
    int w = self.right - self.left, h = self.bottom - self.top;
    MoveWindow(dialog, (parent.right - w) / 2, (parent.bottom - h) / 2 + offset, w, h, FALSE);
}

}  // namespace testing_support
