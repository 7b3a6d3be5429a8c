// Switch scanning: the highlight steps through the screen and a switch
// chooses. First the groups (the top bar, the left column, the bottom bar,
// the right column, the page); a choice enters a group and steps through its
// buttons, a choice presses one. On the page it steps through the rows and
// then the columns of a 4 by 3 grid, then of a 4 by 3 grid inside the cell
// chosen, and the last choice clicks in the middle of the small cell. Every
// level but the first ends with a "back" step (the ring in its second
// colour around what contains the level). With one switch the highlight
// steps by itself every scan-interval; with two, one switch steps and the
// other chooses. Nothing is ever chosen without a press.
#pragma once

#include "platform/types.h"

#include <vector>

class CSwitchScan {
public:
    enum class Mode { Off, One, Two };
    enum class Level { Groups, Buttons, Rows, Columns, InnerRows, InnerColumns };

    // Reads the settings (the mode, the interval and the keys) and starts over.
    void Configure();
    bool On() const { return m_mode != Mode::Off; }
    // True when the key was a switch's and it acted.
    bool OnKeyDown(HWND mainWindow, WPARAM key);
    // The idle turn while the page is shown: shows the highlight first.
    void Poll(HWND mainWindow);
    // The main window's WM_TIMER of kTimerId: with one switch the highlight
    // steps when its time is up.
    static constexpr UINT_PTR kTimerId = 0x5CA7;
    void OnTimer(HWND mainWindow);

    Level CurrentLevel() const { return m_level; }
    int Item() const { return m_item; }

private:
    int ItemCount() const;
    bool OnBack() const { return m_level != Level::Groups && m_item == ItemCount() - 1; }
    void Step(HWND mainWindow);
    void Select(HWND mainWindow);
    void Enter(HWND mainWindow, Level level, int item = 0);
    void Show(HWND mainWindow);
    void Back(HWND mainWindow);
    void PickButton(HWND mainWindow);
    RECT PageArea(Level level, int item) const;   // page pixels
    RECT Container() const;                       // the page area the level's items lie in

    Mode m_mode = Mode::Off;
    DWORD m_intervalMs = 1500;
    WPARAM m_selectKey = 0;
    WPARAM m_stepKey = 0;
    bool m_started = false;
    Level m_level = Level::Groups;
    int m_item = 0;
    int m_group = 0;
    std::vector<std::vector<int>> m_groups;   // the buttons' ids of each group, in scanning order
    int m_row = 0, m_column = 0, m_innerRow = 0;
};

extern CSwitchScan g_switchScan;
