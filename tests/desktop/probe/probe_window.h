// The probes' full-screen main window on the sdl backend, opened and closed
// the same way by each probe, and the pieces of its procedure they share.
#pragma once

#include "probe_log.h"

#include "app/application.h"
#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/user.h"

namespace probe {

// Starts the sdl backend; false, logged "no display", without a display.
inline bool StartDisplay()
{
    if (plat::StartBackend(plat::kSdlBackend.name, 1024, 768)) return true;
    Log("no display");
    return false;
}

// Opens the borderless main window at the screen's size with the
// procedure; null, logged "no window", when it cannot be made.
inline HWND OpenMainWindow(WNDPROC procedure, const char* className, const char* title)
{
    g_pApplication = new CApplication(procedure, className, title, nullptr, SW_SHOW, 100, 100, g_nScreenWidth,
                                      g_nScreenHeight, WS_POPUP);
    HWND main = g_pApplication->getHWnd();
    if (!main) Log("no window");
    return main;
}

// Once the loop has ended: the window object goes and the backend stops.
inline void CloseMainWindow()
{
    delete g_pApplication;
    g_pApplication = nullptr;
    plat::StopBackend();
}

inline void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The paint of a window that shows one colour all over.
inline void PaintAll(HWND window, COLORREF colour)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    Fill(dc, 0, 0, 1024, 768, colour);
    EndPaint(window, &ps);
}

// What a probe's main window does with what it leaves to the default: a
// close destroys the window, whose end ends the loop.
inline LRESULT DefaultMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace probe
