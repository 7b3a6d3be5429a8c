// Modal dialogs from in-memory templates: the dialog window class with its
// default handling, item creation, and the modal loop that keeps the owner
// disabled and turns Enter and Escape into IDOK and IDCANCEL.
#include "platform/dialogs.h"

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/user.h"
#include "platform/window_internal.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

constexpr const char* kDialogClassName = "plumwik-dialog";
constexpr WORD kButtonClassOrdinal = 0x0080;

struct DialogState {
    DLGPROC proc = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    bool closing = false;   // the modal loop is over and destroys the dialog itself
};

std::unordered_map<HWND, DialogState*>& Dialogs()
{
    static auto& dialogs = *new std::unordered_map<HWND, DialogState*>;
    return dialogs;
}

// The dialogs whose modal loops run, innermost last.
std::vector<HWND>& RunningDialogs()
{
    static auto& running = *new std::vector<HWND>;
    return running;
}

// The dialog being created: its window procedure sees messages (WM_CREATE)
// before CreateWindowExA has returned the handle.
DialogState* g_creating = nullptr;
plat::DialogStartHook g_startHook = nullptr;

DialogState* StateOf(HWND dialog)
{
    auto found = Dialogs().find(dialog);
    if (found != Dialogs().end()) return found->second;
    if (g_creating) {
        Dialogs()[dialog] = g_creating;
        DialogState* state = g_creating;
        g_creating = nullptr;
        return state;
    }
    return nullptr;
}

bool SameTextIgnoringCase(const std::u16string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char16_t c = a[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        char d = b[i];
        if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
        if (c != static_cast<char16_t>(d)) return false;
    }
    return true;
}

// Texts and class names are plain ASCII in this program; other characters
// become '?' rather than being guessed at.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

std::string ItemClassName(const plat::DialogItemInfo& item)
{
    if (item.classOrdinal == kButtonClassOrdinal) return plat::kButtonClassName;
    if (SameTextIgnoringCase(item.className, plat::kButtonClassName)) return plat::kButtonClassName;
    return Narrow(item.className);
}

HBRUSH DefaultDialogBrush()
{
    return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

bool ReturnsDialogProcResult(UINT message)
{
    switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

LRESULT DefaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush ? brush : DefaultDialogBrush());
        return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(DefaultDialogBrush());
    case WM_CLOSE:
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = StateOf(dialog);
    if (!state || !state->proc) return DefWindowProcA(dialog, message, wParam, lParam);
    INT_PTR handled = state->proc(dialog, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        Dialogs().erase(dialog);
        // A dialog destroyed from outside (with its owner) wakes its modal
        // loop, which then sees that the dialog is gone.
        if (!state->closing) PostMessageA(nullptr, WM_NULL, 0, 0);
    }
    if (ReturnsDialogProcResult(message)) {
        if (handled || message == WM_INITDIALOG) return handled;
    } else if (handled) {
        return handled;
    }
    return DefaultDialogHandling(dialog, message, wParam, lParam);
}

void RegisterDialogClass()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = DialogWindowProc;
    wc.lpszClassName = kDialogClassName;
    RegisterClassExA(&wc);   // 0 when already registered, which is fine
}

// Dialogs are owned by a top-level window, even when a child is passed.
HWND TopLevelOf(HWND window)
{
    while (window && (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD)) {
        HWND parent = GetParent(window);
        if (!parent) break;
        window = parent;
    }
    return window;
}

HWND CreateDialogWindow(HINSTANCE instance, const plat::DialogTemplateInfo& info, HWND owner, DialogState* state)
{
    POINT origin{plat::DialogUnitsToPixelsX(info.x), plat::DialogUnitsToPixelsY(info.y)};
    // Template positions count from the owner's client area.
    if (owner) ClientToScreen(owner, &origin);
    DWORD style = (info.style & ~static_cast<DWORD>(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    g_creating = state;
    HWND dialog = CreateWindowExA(info.exStyle, kDialogClassName, Narrow(info.title).c_str(), style, origin.x,
                                  origin.y, plat::DialogUnitsToPixelsX(info.cx),
                                  plat::DialogUnitsToPixelsY(info.cy), owner, nullptr, instance, nullptr);
    if (g_creating == state) {
        // No message reached the procedure during creation.
        g_creating = nullptr;
        if (dialog) Dialogs()[dialog] = state;
    }
    return dialog;
}

bool CreateItems(HINSTANCE instance, const plat::DialogTemplateInfo& info, HWND dialog, HWND* firstItem)
{
    *firstItem = nullptr;
    for (const plat::DialogItemInfo& item : info.items) {
        HWND control = CreateWindowExA(
            item.exStyle, ItemClassName(item).c_str(), Narrow(item.text).c_str(), item.style | WS_CHILD,
            plat::DialogUnitsToPixelsX(item.x), plat::DialogUnitsToPixelsY(item.y),
            plat::DialogUnitsToPixelsX(item.cx), plat::DialogUnitsToPixelsY(item.cy), dialog,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
        if (!control) return false;
        if (!*firstItem) *firstItem = control;
    }
    return true;
}

// Enter and Escape anywhere in the dialog close it like the OK and Cancel
// buttons (notification 0, so the program's whole-wParam comparison holds).
bool HandleDialogKey(HWND dialog, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN) return false;
    int id;
    if (msg.wParam == VK_RETURN) id = IDOK;
    else if (msg.wParam == VK_ESCAPE) id = IDCANCEL;
    else return false;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    return true;
}

}  // namespace

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam)
{
    plat::DialogTemplateInfo info;
    if (!dialogTemplate || !dialogProc ||
        !plat::ReadDialogTemplate(dialogTemplate, plat::ReadableTemplateBytes(dialogTemplate), &info))
        return -1;
    plat::RegisterControlClasses();
    RegisterDialogClass();

    HWND top = TopLevelOf(owner);
    DialogState state;
    state.proc = dialogProc;
    HWND dialog = CreateDialogWindow(instance, info, top, &state);
    if (!dialog) return -1;
    HWND firstItem;
    if (!CreateItems(instance, info, dialog, &firstItem)) {
        state.closing = true;
        DestroyWindow(dialog);
        Dialogs().erase(dialog);
        return -1;
    }

    HWND focusBefore = GetFocus();
    bool ownerWasEnabled = top && IsWindowEnabled(top);
    if (ownerWasEnabled) EnableWindow(top, FALSE);
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstItem), initParam) && firstItem)
        SetFocus(firstItem);
    if (!state.ended) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        if (g_startHook) g_startHook(dialog);
        RunningDialogs().push_back(dialog);
        // The dialog may also go with its owner (the program closing), or
        // with the program when the system ends it.
        plat::RunModalLoop([&state, dialog] { return state.ended || !IsWindow(dialog) || plat::EndRequested(); },
                           [dialog](MSG& msg) { return HandleDialogKey(dialog, msg); });
        RunningDialogs().pop_back();
        if (!state.ended && plat::EndRequested()) {
            state.ended = true;
            state.result = IDCANCEL;
        }
    }
    if (ownerWasEnabled && IsWindow(top)) EnableWindow(top, TRUE);
    state.closing = true;
    if (IsWindow(dialog)) DestroyWindow(dialog);
    Dialogs().erase(dialog);
    // The keyboard goes back where it was before the dialog.
    if (focusBefore && IsWindow(focusBefore) && IsWindowEnabled(focusBefore)) SetFocus(focusBefore);
    else if (IsWindow(top) && !GetFocus()) SetFocus(top);
    return state.ended ? state.result : 0;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    auto found = Dialogs().find(dialog);
    if (found == Dialogs().end()) return FALSE;
    found->second->ended = true;
    found->second->result = result;
    return TRUE;
}

namespace plat {

void SetDialogStartHook(DialogStartHook hook)
{
    g_startHook = hook;
}

std::vector<HWND> ModalDialogs()
{
    return RunningDialogs();
}

}  // namespace plat
