#include "app/quit_guard.h"

#include "picker/commands.h"
#include "picker/screens.h"
#include "platform/system.h"
#include "platform/user.h"
#include "settings/settings.h"

CQuitGuard g_quitGuard;

namespace {

bool QuitIs(const char* mode)
{
    return settings::Current().Is("quit", mode);
}

HWND Door()
{
    return g_mainScreen.ButtonWindow(IDM_QUIT);
}

bool KeyDown(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

}  // namespace

bool IsParentQuitChord(WPARAM key)
{
    return key == 'Q' && KeyDown(VK_CONTROL) && KeyDown(VK_MENU) && KeyDown(VK_SHIFT);
}

bool CQuitGuard::OnQDown(HWND mainWindow)
{
    if (QuitIs("yes")) return false;
    if (QuitIs("hold") && !m_keyHeld) {
        m_keyHeld = true;
        m_timing = true;
        m_since = timeGetTime();
        SetTimer(mainWindow, kTimerId, kHoldMs, nullptr);
        // The door shows its pressed face for as long as Q is held.
        if (HWND door = Door()) SendMessageA(door, BM_SETSTATE, 1, 0);
    }
    return true;
}

void CQuitGuard::OnQUp()
{
    if (!m_keyHeld) return;
    m_keyHeld = false;
    if (HWND door = Door()) SendMessageA(door, BM_SETSTATE, 0, 0);
}

bool CQuitGuard::AllowsQuitCommand() const
{
    return QuitIs("yes");
}

// The door is held while the left button, pressed on it, is down over it:
// it then holds the capture and shows itself pushed.
bool CQuitGuard::Holding() const
{
    if (m_keyHeld) return true;
    HWND door = Door();
    return door && GetCapture() == door && (SendMessageA(door, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

void CQuitGuard::Poll(HWND mainWindow)
{
    if (!QuitIs("hold")) return;
    if (!Holding()) {
        if (m_timing) KillTimer(mainWindow, kTimerId);
        m_timing = false;
        return;
    }
    const DWORD now = timeGetTime();
    if (!m_timing) {
        m_timing = true;
        m_since = now;
        SetTimer(mainWindow, kTimerId, kHoldMs, nullptr);
        return;
    }
    // The timer wakes the program when the hold is due; one that came a
    // little early waits for the rest.
    if (now - m_since < kHoldMs) {
        SetTimer(mainWindow, kTimerId, kHoldMs - (now - m_since), nullptr);
        return;
    }
    KillTimer(mainWindow, kTimerId);
    m_timing = false;
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
}

// The next Poll (the hold's timer or an idle turn) finds nothing held and
// ends the timing with its timer.
void CQuitGuard::Cancel()
{
    OnQUp();
}
