// The display mode of the application: the screen taken for the main window
// at the program's size, and given back at the end (operations of
// CApplication, kept with the display).
#include "app/application.h"
#include "diagnostics/log.h"
#include "platform/ddraw.h"

int CApplication::EnterFullScreen(HWND window, int width, int height)
{
    if (FAILED(DirectDrawCreate(nullptr, &m_pDirectDraw, nullptr))) {
        m_pDirectDraw = nullptr;
        WriteLog("DirectDrawCreateEx Failed");
        return 0;
    }
    if (FAILED(m_pDirectDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))) {
        WriteLog("SetCooperativeLevel Failed");
        return 0;
    }
    if (FAILED(m_pDirectDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), 32))) {
        WriteLog("SetDisplayMode Failed");
        return 0;
    }
    return 1;
}

void CApplication::LeaveFullScreen()
{
    if (!m_pDirectDraw) return;
    if (FAILED(m_pDirectDraw->RestoreDisplayMode())) {
        WriteLog("RestoreDisplayMode Failed");
        return;
    }
    if (m_pDirectDraw->Release() < 0) {
        WriteLog("Release Failed");
        return;
    }
    m_pDirectDraw = nullptr;
}
