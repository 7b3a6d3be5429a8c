// The built-in push button. Its state (pushed, captured) lives in a table
// keyed by the window, so the button keeps working when the program replaces
// its window procedure and forwards to this one.
#include "platform/controls.h"

#include "platform/gdi.h"
#include "platform/user.h"

#include <unordered_map>

namespace {

struct ButtonState {
    bool pushed = false;     // drawn selected
    bool tracking = false;   // the left button went down here and is still held (we have the capture)
    bool spaceDown = false;  // Space went down while focused
};

std::unordered_map<HWND, ButtonState>& States()
{
    static auto& states = *new std::unordered_map<HWND, ButtonState>;
    return states;
}

ButtonState& StateOf(HWND button)
{
    return States()[button];
}

bool IsOwnerDrawn(HWND button)
{
    return (static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW;
}

UINT ItemState(HWND button, const ButtonState& state)
{
    UINT bits = 0;
    if (state.pushed) bits |= ODS_SELECTED;
    if (GetFocus() == button) bits |= ODS_FOCUS;
    if (!IsWindowEnabled(button)) bits |= ODS_DISABLED;
    return bits;
}

// A plain push button draws its own face: a light grey panel with a dark
// frame, darker while pushed. The program's buttons are all owner-drawn.
void DrawPlainFace(HDC dc, const RECT& rect, bool pushed)
{
    HBRUSH frame = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HBRUSH face = static_cast<HBRUSH>(GetStockObject(pushed ? GRAY_BRUSH : LTGRAY_BRUSH));
    FillRect(dc, &rect, frame);
    RECT inner = rect;
    inner.left += 1;
    inner.top += 1;
    inner.right -= 1;
    inner.bottom -= 1;
    if (!IsRectEmpty(&inner)) FillRect(dc, &inner, face);
}

// One draw request: the owner draws an owner-drawn button; a plain one draws
// itself.
void RequestDraw(HWND button, HDC dc, UINT action)
{
    const ButtonState& state = StateOf(button);
    RECT client;
    GetClientRect(button, &client);
    if (!IsOwnerDrawn(button)) {
        DrawPlainFace(dc, client, state.pushed);
        return;
    }
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetWindowLongA(button, GWL_ID));
    item.itemID = 0;
    item.itemAction = action;
    item.itemState = ItemState(button, state);
    item.hwndItem = button;
    item.hDC = dc;
    item.rcItem = client;
    HWND parent = GetParent(button);
    if (parent) SendMessageA(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void RequestDrawNow(HWND button, UINT action)
{
    HDC dc = GetDC(button);
    if (!dc) return;
    RequestDraw(button, dc, action);
    ReleaseDC(button, dc);
}

void SetPushed(HWND button, bool pushed)
{
    StateOf(button).pushed = pushed;
    RequestDrawNow(button, ODA_SELECT);
}

void NotifyClicked(HWND button)
{
    HWND parent = GetParent(button);
    if (!parent) return;
    WPARAM id = static_cast<WORD>(GetWindowLongA(button, GWL_ID));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The program's button handlers count a position on the line just right of
// or below the button (x = width, y = height) as inside, and show the face a
// release there selects. The button agrees, so that such a release also
// sends its command and the face never claims a click that did not happen.
// Only a captured position can be there, one pixel off the button.
bool InsideClient(HWND button, LPARAM position)
{
    RECT client;
    GetClientRect(button, &client);
    const int x = GET_X_LPARAM(position);
    const int y = GET_Y_LPARAM(position);
    return x >= client.left && x <= client.right && y >= client.top && y <= client.bottom;
}

// Ends a press without a click (capture taken away, focus lost).
void CancelTracking(HWND button)
{
    ButtonState& state = StateOf(button);
    if (!state.tracking) return;
    state.tracking = false;
    if (state.pushed) SetPushed(button, false);
}

void OnLeftButtonDown(HWND button)
{
    if (GetFocus() != button) SetFocus(button);
    SetCapture(button);
    StateOf(button).tracking = true;
    SetPushed(button, true);
}

void OnMouseMove(HWND button, LPARAM position)
{
    ButtonState& state = StateOf(button);
    if (!state.tracking) return;
    bool inside = InsideClient(button, position);
    if (inside != state.pushed) SetPushed(button, inside);
}

void OnLeftButtonUp(HWND button, LPARAM position)
{
    ButtonState& state = StateOf(button);
    if (!state.tracking) return;
    state.tracking = false;
    bool inside = InsideClient(button, position);
    if (state.pushed) SetPushed(button, false);
    if (GetCapture() == button) ReleaseCapture();
    if (inside) NotifyClicked(button);
}

void OnPaint(HWND button)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    if (dc) RequestDraw(button, dc, ODA_DRAWENTIRE);
    EndPaint(button, &paint);
}

LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        States()[button] = ButtonState{};
        return 0;
    case WM_NCDESTROY:
        States().erase(button);
        return 0;
    case WM_PAINT:
        OnPaint(button);
        return 0;
    case WM_ERASEBKGND:
        // The face covers the whole button, so there is nothing to erase.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnLeftButtonDown(button);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(button, lParam);
        return 0;
    case WM_LBUTTONUP:
        OnLeftButtonUp(button, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != button) CancelTracking(button);
        return 0;
    case WM_SETFOCUS:
        RequestDrawNow(button, ODA_FOCUS);
        return 0;
    case WM_KILLFOCUS:
        CancelTracking(button);
        StateOf(button).spaceDown = false;
        RequestDrawNow(button, ODA_FOCUS);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !StateOf(button).spaceDown) {
            StateOf(button).spaceDown = true;
            SetPushed(button, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && StateOf(button).spaceDown) {
            StateOf(button).spaceDown = false;
            SetPushed(button, false);
            NotifyClicked(button);
        }
        return 0;
    case BM_SETSTATE:
        // Always asks for a draw, even when the state does not change: the
        // program uses a set pushed state to reset a face.
        SetPushed(button, wParam != 0);
        return 0;
    case BM_GETSTATE: {
        const ButtonState& state = StateOf(button);
        LRESULT bits = state.pushed ? BST_PUSHED : 0;
        if (GetFocus() == button) bits |= BST_FOCUS;
        return bits;
    }
    case BM_CLICK:
        NotifyClicked(button);
        return 0;
    default:
        return DefWindowProcA(button, message, wParam, lParam);
    }
}

}  // namespace

namespace plat {

void RegisterControlClasses()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ButtonProc;
    wc.hInstance = nullptr;
    wc.hCursor = nullptr;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kButtonClassName;
    RegisterClassExA(&wc);   // 0 when already registered, which is fine
}

}  // namespace plat
