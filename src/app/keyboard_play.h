// Playing from the keyboard: Tab and Shift+Tab move the focus ring over the
// buttons in reading order and then onto the page; Return or Space presses
// the button under it as a click would. On the page the arrows move the
// pointer (16 pixels a step, 4 with Shift), Return or Space is a left click
// there (a placed sticker is picked up and carried until the next one),
// Escape a right click, the menu key or Shift+Return flips the sticker under
// the pointer. The ring hides at the next move of the mouse. Switch scanning
// uses the same presses and clicks.
#pragma once

#include "platform/types.h"

#include <vector>

class CKeyboardPlay {
public:
    // True when the key was keyboard play's and it acted; false leaves the
    // key to the key table.
    bool OnKeyDown(HWND mainWindow, WPARAM key);
    // The idle turn: a pointer moved by the mouse hides the ring.
    void Poll(HWND mainWindow);
    bool RingShown() const { return m_at >= 0; }
    bool RingOnPage() const { return m_at >= 0 && m_at == PageStop(); }
    void Reset();

    // The button, pressed and released as the mouse would, its pressed face
    // shown for a moment. A sticker button hangs its sticker at the page
    // pointer.
    void PressButton(HWND mainWindow, int id);
    // A left click at the page point (page pixels): the pointer goes there
    // first. A placed sticker is picked up and carried, not dragged.
    void ClickPage(HWND mainWindow, POINT at);
    POINT PagePointer() const { return m_pagePointer; }

private:
    int PageStop() const { return static_cast<int>(m_order.size()); }
    void BuildOrder();
    void StepRing(HWND mainWindow, int direction);
    void ShowRing(HWND mainWindow);
    void MovePointer(int dx, int dy);
    void PointerTo(POINT page);
    void RightClickPage();
    void FlipUnderPointer();
    bool OnPageKey(HWND mainWindow, WPARAM key, bool shift);

    std::vector<int> m_order;   // the buttons' ids in reading order; the page after them
    int m_at = -1;              // index into m_order, PageStop() for the page; -1 hidden
    POINT m_pagePointer{422, 294};
    POINT m_lastPointer{-1, -1};   // the screen point the ring last saw the pointer at
};

extern CKeyboardPlay g_keyboardPlay;
