/*
 * Turns key presses into ring moves and into mouse messages sent to the buttons and the page
 * window. The shared state is m_at: -1 is hidden, an index into m_order is a button, and the size
 * of m_order is the page, so the order must be built before a stop is chosen. Tab goes through
 * StepRing to ShowRing; the other keys act only while the ring shows, through OnPageKey or
 * PressButton. Pointer moves made here are recorded in m_lastPointer, so Poll can take a
 * difference for the mouse.
 */
#include "app/keyboard_play.h"

#include "app/app_globals.h"
#include "app/highlight.h"
#include "app/main_loop.h"
#include "app/page_window.h"
#include "picker/commands.h"
#include "picker/screens.h"
#include "platform/system.h"
#include "platform/user.h"
#include "view/anim_view.h"
#include "view/page_wnd_proc.h"

#include <algorithm>

CKeyboardPlay g_keyboardPlay;

namespace {

constexpr int kStep = 16;
constexpr int kSmallStep = 4;

bool IsDown(int vk)
{
    // The high bit is the down state as of the message being handled; the low bit is only the
    // toggle.
    return (GetKeyState(vk) & 0x8000) != 0;
}

HWND PageWindow()
{
    return g_pPageWindow ? g_pPageWindow->getHWnd() : nullptr;
}

LPARAM PointParam(int x, int y)
{
    // The masks keep a negative x from spilling into y's half: x 422, y 294 packs to 0x012601A6.
    return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

// Reading order: the top bar, then row by row down the columns, then the
// bottom bar; left to right in each.
int ReadingRow(const ButtonRecord& record)
{
    if (record.m_nY < kPageTop) return 0;
    if (record.m_nY >= kPageTop + kPageHeight) return 100000;
    return record.m_nY;
}

}  // namespace

void CKeyboardPlay::BuildOrder()
{
    std::vector<const ButtonRecord*> records;
    // Ids without a record are skipped, so m_order has no gaps.
    for (int id = IDM_QUIT; id <= IDM_STICKER_LAST; ++id)
        if (const ButtonRecord* record = g_mainScreen.Record(id)) records.push_back(record);
    std::stable_sort(records.begin(), records.end(), [](const ButtonRecord* a, const ButtonRecord* b) {
        if (ReadingRow(*a) != ReadingRow(*b)) return ReadingRow(*a) < ReadingRow(*b);
        return a->m_nX < b->m_nX;
    });
    m_order.clear();
    for (const ButtonRecord* record : records) m_order.push_back(record->m_nId);
}

void CKeyboardPlay::Reset()
{
    m_order.clear();
    m_at = -1;
    m_pagePointer = POINT{422, 294};
    m_lastPointer = POINT{-1, -1};
}

bool CKeyboardPlay::OnKeyDown(HWND mainWindow, WPARAM key)
{
    const bool shift = IsDown(VK_SHIFT);
    if (key == VK_TAB) {
        if (IsDown(VK_CONTROL) || IsDown(VK_MENU)) return false;
        StepRing(mainWindow, shift ? -1 : 1);
        return true;
    }
    if (!RingShown()) return false;
    if (RingOnPage()) return OnPageKey(mainWindow, key, shift);
    if (key == VK_RETURN || key == VK_SPACE) {
        // The page stop has returned above, so m_at is a valid index here.
        PressButton(mainWindow, m_order[static_cast<size_t>(m_at)]);
        return true;
    }
    return false;
}

bool CKeyboardPlay::OnPageKey(HWND mainWindow, WPARAM key, bool shift)
{
    const int step = shift ? kSmallStep : kStep;
    switch (key) {
    case VK_LEFT: MovePointer(-step, 0); return true;
    case VK_RIGHT: MovePointer(step, 0); return true;
    // Taking Up and Down here keeps them from turning the page in the main window's key table.
    case VK_UP: MovePointer(0, -step); return true;
    case VK_DOWN: MovePointer(0, step); return true;
    case VK_APPS: FlipUnderPointer(); return true;
    case VK_RETURN:
        if (shift) FlipUnderPointer();
        else ClickPage(mainWindow, m_pagePointer);
        return true;
    case VK_SPACE: ClickPage(mainWindow, m_pagePointer); return true;
    case VK_ESCAPE: RightClickPage(); return true;
    default: return false;
    }
}

void CKeyboardPlay::StepRing(HWND mainWindow, int direction)
{
    if (m_order.empty()) BuildOrder();
    const int stops = PageStop() + 1;
    // Adding stops keeps the remainder from going negative: with 3 buttons stops is 4, and
    // Shift+Tab from 0 gives (0 - 1 + 4) % 4 = 3, the page.
    if (m_at < 0) m_at = direction > 0 ? 0 : PageStop();
    else m_at = (m_at + direction + stops) % stops;
    ShowRing(mainWindow);
}

void CKeyboardPlay::ShowRing(HWND mainWindow)
{
    if (RingOnPage()) {
        g_highlight.AroundArea(mainWindow, kRingAroundPage);
        PointerTo(m_pagePointer);
    } else {
        g_highlight.OnButton(mainWindow, m_order[static_cast<size_t>(m_at)]);
    }
    // A button stop leaves the pointer alone, so its present place is noted; otherwise a mouse
    // move made while the ring was hidden would hide it at the next Poll.
    GetCursorPos(&m_lastPointer);
}

void CKeyboardPlay::Poll(HWND mainWindow)
{
    if (!RingShown()) return;
    POINT now{};
    GetCursorPos(&now);
    if (now.x == m_lastPointer.x && now.y == m_lastPointer.y) return;
    m_at = -1;
    g_highlight.Hide(mainWindow);
}

// The pointer is moved for real, so the page shows the cursor it would show
// there and a hanging or carried sticker follows it. The page window hears
// of the move at once, before any click the next key gives.
void CKeyboardPlay::PointerTo(POINT page)
{
    m_pagePointer.x = std::clamp(static_cast<int>(page.x), 0, kPageWidth - 1);
    m_pagePointer.y = std::clamp(static_cast<int>(page.y), 0, kPageHeight - 1);
    SetCursorPos(kPageLeft + m_pagePointer.x, kPageTop + m_pagePointer.y);
    // Read back, not assumed: the system may hold the pointer inside the screen, and Poll compares
    // with what GetCursorPos reports.
    GetCursorPos(&m_lastPointer);
    HWND window = PageWindow();
    if (window) SendMessageA(window, WM_MOUSEMOVE, 0, PointParam(m_pagePointer.x, m_pagePointer.y));
}

void CKeyboardPlay::MovePointer(int dx, int dy)
{
    PointerTo(POINT{m_pagePointer.x + dx, m_pagePointer.y + dy});
}

void CKeyboardPlay::ClickPage(HWND, POINT at)
{
    HWND page = PageWindow();
    if (!page) return;
    PointerTo(at);
    // Built from m_pagePointer, not from at, because PointerTo has clamped it to the page.
    const LPARAM where = PointParam(m_pagePointer.x, m_pagePointer.y);
    // SendMessageA returns only after the press is handled, so the flag covers exactly this press
    // and release.
    g_animView.SetClickCarry(true);
    SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageA(page, WM_LBUTTONUP, 0, where);
    g_animView.SetClickCarry(false);
}

void CKeyboardPlay::RightClickPage()
{
    HWND page = PageWindow();
    if (!page) return;
    const LPARAM where = PointParam(m_pagePointer.x, m_pagePointer.y);
    SendMessageA(page, WM_RBUTTONDOWN, MK_RBUTTON, where);
    SendMessageA(page, WM_RBUTTONUP, 0, where);
}

void CKeyboardPlay::FlipUnderPointer()
{
    HWND page = PageWindow();
    if (page) g_animView.FlipAt(page, m_pagePointer.x, m_pagePointer.y);
}

void CKeyboardPlay::PressButton(HWND mainWindow, int id)
{
    HWND button = g_mainScreen.ButtonWindow(id);
    const ButtonRecord* record = g_mainScreen.Record(id);
    if (!button || !record) return;
    const bool sticker = id >= IDM_STICKER_FIRST && id <= IDM_STICKER_LAST;
    // The sticker hangs where the pointer is: on the page, at its pointer.
    if (sticker) {
        // The main window's OnSticker reads the real cursor position, so the pointer must be there
        // before the press.
        SetCursorPos(kPageLeft + m_pagePointer.x, kPageTop + m_pagePointer.y);
        GetCursorPos(&m_lastPointer);
    }
    const LPARAM middle = PointParam(record->m_nWidth / 2, record->m_nHeight / 2);
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    Sleep(kClickHoldMs);
    SendMessageA(button, WM_LBUTTONUP, 0, middle);
    // The new sticker is moved with the arrows: the ring goes to the page.
    if (sticker && g_animView.IsDragging() && RingShown()) {
        // When nothing was hung, as on a full page, the ring stays on its button; a press made
        // with the ring hidden does not bring it up.
        m_at = PageStop();
        ShowRing(mainWindow);
    }
}
