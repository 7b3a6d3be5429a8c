#include "app/bitmap_dialog.h"

#include "app/application.h"
#include "imaging/dib_section.h"
#include "imaging/file.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/user.h"
#include "settings/language.h"
#include "view/cursor_set.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The template tables hold sizes in half pixels: with the base units they
// convert to dialog units that come out as whole pixels.
struct DialogHeaderRecord {
    DWORD style;
    short x, y;          // written as they are
    short width, height;
    const char16_t* menu;
    const char16_t* className;
    const char16_t* title;
    WORD pointSize;      // only with DS_SETFONT
    const char16_t* fontName;
};

struct DialogItemRecord {
    LONG x, y, width, height;
    LONG id;
    DWORD style;                 // WS_CHILD is added when written
    const char16_t* className;   // null ends a kind's list
    const char16_t* text;
};

const DialogHeaderRecord kDialogHeaders[] = {
    {WS_POPUP, 0, 0, 180, 180, u"", u"", u"", 0, u""},
};

const DialogItemRecord kPictureDialogItems[] = {
    {57, 148, 64, 25, IDOK, WS_VISIBLE | BS_OWNERDRAW, u"BUTTON", u"&OK"},
    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

const DialogItemRecord* const kDialogItems[] = {kPictureDialogItems};

constexpr int kDialogKinds = static_cast<int>(sizeof kDialogHeaders / sizeof kDialogHeaders[0]);
static_assert(sizeof kDialogItems / sizeof kDialogItems[0] == sizeof kDialogHeaders / sizeof kDialogHeaders[0],
              "every kind has a header and an item list");

constexpr size_t kTemplateBytes = 4096;

// Writes into the template block and refuses to pass its end.
class TemplateWriter {
public:
    TemplateWriter(uint8_t* start, size_t size) : m_end(start + size), m_at(start) {}

    bool Fits(size_t bytes) const { return m_at && static_cast<size_t>(m_end - m_at) >= bytes; }
    void* Put(const void* data, size_t bytes)
    {
        if (!Fits(bytes)) {
            m_at = nullptr;
            return nullptr;
        }
        void* at = m_at;
        std::memcpy(m_at, data, bytes);
        m_at += bytes;
        return at;
    }
    void PutWord(WORD word) { Put(&word, sizeof word); }
    void PutWide(const char16_t* text)
    {
        for (; text && *text; ++text) PutWord(static_cast<WORD>(*text));
        PutWord(0);
    }
    // Items begin on a 4-byte boundary of memory.
    void AlignTo4()
    {
        if (!m_at) return;
        const size_t pad = (4 - reinterpret_cast<uintptr_t>(m_at) % 4) % 4;
        if (!Fits(pad)) {
            m_at = nullptr;
            return;
        }
        m_at += pad;   // the block is zero-filled
    }
    bool Ok() const { return m_at != nullptr; }

private:
    uint8_t* m_end;
    uint8_t* m_at;
};

// The picture of the dialog being shown; one picture dialog runs at a time.
const char* g_dialogPicture = nullptr;

HINSTANCE PictureInstance()
{
    if (g_pApplication && g_pApplication->getHInstance()) return g_pApplication->getHInstance();
    return GetModuleHandleA(nullptr);
}

void CopyBitmap(HDC target, HBITMAP bitmap, int x, int y)
{
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(target);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(target, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

// The picture in the program's language, from its data file; false when the
// language has no such picture (its words read as in English) or none is chosen.
bool DrawTranslatedBitmap(HDC dc, const char* picture, int x, int y)
{
    const std::string name = TranslatedPictureName(picture);
    if (name.empty()) return false;
    CFileManager file;
    if (!file.OpenRead(name.c_str())) return false;
    CDIBSection section;
    const bool drawn = section.ReadSection(file, nullptr) && section.Draw(dc, POINT{x, y});
    file.Close();
    return drawn;
}

// Loaded on every draw, so nothing stays held between two paints.
int DrawNamedBitmap(HDC dc, const char* picture, int x, int y)
{
    if (!picture) return 0;
    if (DrawTranslatedBitmap(dc, picture, x, y)) return 1;
    HBITMAP bitmap = LoadBitmapA(PictureInstance(), picture);
    if (!bitmap) return 0;
    CopyBitmap(dc, bitmap, x, y);
    DeleteObject(bitmap);
    return 1;
}

// Over a picture dialog the pointer is the arrow, whatever the page showed
// under it (a tool's cursor would promise the OK button that tool's action).
INT_PTR ShowArrow()
{
    if (HCURSOR arrow = g_cursorSet.Cursor(CURSOR_ARROW)) SetCursor(arrow);
    return 1;
}

INT_PTR OnInitDialog(HWND dialog, LPARAM picture)
{
    g_dialogPicture = reinterpret_cast<const char*>(picture);
    CenterOverParent(dialog, 0);
    ShowArrow();
    return 1;
}

INT_PTR OnCtlColor(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0);
    return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

// The whole wParam is compared: only a plain click or key (notification 0)
// ends the dialog.
INT_PTR OnCommand(HWND dialog, WPARAM wParam)
{
    if (wParam == IDOK) {
        EndDialog(dialog, 1);
        return 1;
    }
    if (wParam == IDCANCEL) {
        EndDialog(dialog, 2);
        return 1;
    }
    return 0;
}

}  // namespace

HGLOBAL BuildDialogTemplate(int kind)
{
    if (kind < 0 || kind >= kDialogKinds) return nullptr;
    const DialogHeaderRecord& header = kDialogHeaders[kind];
    const LONG units = GetDialogBaseUnits();
    const int bx = LOWORD(units), by = HIWORD(units);
    if (bx <= 0 || by <= 0) return nullptr;
    auto horizontal = [bx](LONG h) { return static_cast<short>(h * 8 / bx); };
    auto vertical = [by](LONG v) { return static_cast<short>(v * 16 / by); };

    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, kTemplateBytes);
    if (!block) return nullptr;
    auto* start = static_cast<uint8_t*>(GlobalLock(block));
    if (!start) {
        GlobalFree(block);
        return nullptr;
    }
    TemplateWriter out(start, kTemplateBytes);
    DLGTEMPLATE head{header.style, 0, 0, header.x, header.y, horizontal(header.width), vertical(header.height)};
    auto* written = static_cast<DLGTEMPLATE*>(out.Put(&head, sizeof head));
    out.PutWide(header.menu);
    out.PutWide(header.className);
    out.PutWide(header.title);
    if (header.style & DS_SETFONT) {
        out.PutWord(header.pointSize);
        out.PutWide(header.fontName);
    }
    WORD count = 0;
    for (const DialogItemRecord* item = kDialogItems[kind]; item->className; ++item) {
        out.AlignTo4();
        DLGITEMTEMPLATE raw{item->style | WS_CHILD, 0,
                            horizontal(item->x), vertical(item->y),
                            horizontal(item->width), vertical(item->height),
                            static_cast<WORD>(item->id)};
        out.Put(&raw, sizeof raw);
        out.PutWide(item->className);
        out.PutWide(item->text);
        out.PutWord(0);   // no creation data
        ++count;
    }
    if (!out.Ok() || !written) {
        GlobalUnlock(block);
        GlobalFree(block);
        return nullptr;
    }
    // The header lies at the block's start, which is aligned for it.
    std::memcpy(start + offsetof(DLGTEMPLATE, cdit), &count, sizeof count);
    GlobalUnlock(block);
    return block;
}

namespace {
int g_openBitmapDialogs = 0;
}  // namespace

bool IsBitmapDialogOpen()
{
    return g_openBitmapDialogs > 0;
}

int ShowBitmapDialog(HWND owner, int kind, DLGPROC dialogProc, const char* picture)
{
    HGLOBAL block = BuildDialogTemplate(kind);
    if (!block) {
        MessageBoxA(owner, "Insufficient memory.", "Dialog Box Error", MB_OK);
        return 0;
    }
    auto* dialogTemplate = static_cast<LPCDLGTEMPLATEA>(GlobalLock(block));
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(owner, GWL_HINSTANCE));
    ++g_openBitmapDialogs;
    const INT_PTR result =
        DialogBoxIndirectParamA(instance, dialogTemplate, owner, dialogProc, reinterpret_cast<LPARAM>(picture));
    --g_openBitmapDialogs;
    GlobalUnlock(block);
    GlobalFree(block);
    return static_cast<int>(result);
}

INT_PTR OkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog, lParam);
    case WM_ERASEBKGND:
        DrawBitmapAt(reinterpret_cast<HDC>(wParam), g_dialogPicture, 0, 0);
        return 1;
    case WM_DRAWITEM:
        return DrawButtonBitmap(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), "OKButtonDown", "OKButtonUp");
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(reinterpret_cast<HDC>(wParam));
    case WM_COMMAND:
        return OnCommand(dialog, wParam);
    case WM_SETCURSOR:
        return ShowArrow();
    default:
        return 0;
    }
}

int DrawButtonBitmap(const DRAWITEMSTRUCT* item, const char* pressedPicture, const char* releasedPicture)
{
    if (!item) return 0;
    DrawNamedBitmap(item->hDC, (item->itemState & ODS_SELECTED) ? pressedPicture : releasedPicture, 0, 0);
    return 0;
}

int DrawBitmapAt(HDC dc, const char* picture, int x, int y)
{
    return DrawNamedBitmap(dc, picture, x, y);
}

void CenterOverParent(HWND dialog, int verticalOffset)
{
    RECT parent{}, self{};
    GetWindowRect(GetParent(dialog), &parent);
    GetWindowRect(dialog, &self);
    const int width = self.right - self.left, height = self.bottom - self.top;
    MoveWindow(dialog, (parent.right - width) / 2, (parent.bottom - height) / 2 + verticalOffset, width, height, FALSE);
}
