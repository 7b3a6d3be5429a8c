// How the door button and Q quit, as the parent set it: at once (quit = yes,
// the usual way), only when held for 2 seconds (hold), or not at all (no).
// In every case Ctrl+Alt+Shift+Q quits, and so do the window manager's close
// request and the system's end.
#pragma once

#include "platform/types.h"

class CQuitGuard {
public:
    static constexpr DWORD kHoldMs = 2000;

    // Q went down (a key already down is no new press: held keys repeat).
    // True when the guard took it; false leaves Q its usual click.
    bool OnQDown(HWND mainWindow);
    void OnQUp();
    // Whether the quit command (a click of the door, Q's click) may quit.
    bool AllowsQuitCommand() const;
    // From the idle loop, and from the main window's WM_TIMER of kTimerId
    // (set while a hold is timed): quits once the door or Q has been held
    // long enough.
    static constexpr UINT_PTR kTimerId = 0x9017;
    void Poll(HWND mainWindow);
    // The program left the foreground: a hold in progress ends.
    void Cancel();

private:
    bool Holding() const;

    bool m_keyHeld = false;
    bool m_timing = false;
    DWORD m_since = 0;
};

extern CQuitGuard g_quitGuard;

// Ctrl, Alt and Shift are down with this key, and it is Q: the parent's way out.
bool IsParentQuitChord(WPARAM key);
