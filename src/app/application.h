// The application object: owns the borderless full-screen main window and the
// display mode it runs in.
#pragma once

#include "app/window_records.h"
#include "platform/ddraw.h"
#include "platform/user.h"

// The screen size the program is made for; every part that needs the size of
// the screen reads these two.
extern int g_nScreenWidth;    // 1024
extern int g_nScreenHeight;   // 768

// A window's two records and its handles. Destroying it leaves the window.
class CWindow {
public:
    CWindow() = default;
    virtual ~CWindow() {}

    HWND getHWnd() const { return m_hWnd; }
    HINSTANCE getHInstance() const { return m_hInstance; }

    WindowClassRecord m_classRecord;
    WindowCreateRecord m_createRecord;
    HWND m_hWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
};

class CApplication : public CWindow {
public:
    // Registers the class, creates the window at (0, 0) with the given size
    // and style, shows it with showCommand and takes the display for it.
    CApplication(WNDPROC windowProc, LPCSTR className, LPCSTR title, HINSTANCE instance, int showCommand,
                 int largeIconId, int smallIconId, int width, int height, DWORD style);
    // Gives the display back; the window itself is destroyed by the close.
    ~CApplication() override;

    // The display mode (the work is display/display_mode.cpp's).
    // 1 when the display is in the asked mode for window, 0 when a step
    // failed (logged); the object stays held after a failure past its creation.
    int EnterFullScreen(HWND window, int width, int height);
    // Restores the former mode and lets the display object go.
    void LeaveFullScreen();

    IDirectDraw* m_pDirectDraw = nullptr;
};

extern CApplication* g_pApplication;
