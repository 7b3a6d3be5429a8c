// The page window object: registers the page window's class and creates the
// child window the page is shown in.
#pragma once

#include "app/window_records.h"
#include "platform/user.h"

class CPageWindow {
public:
    CPageWindow(WNDPROC windowProc, LPCSTR className, HINSTANCE instance,
                int x, int y, int width, int height, HWND parent);

    HWND getHWnd() const { return m_hWnd; }

    WindowClassRecord m_classRecord;
    WindowCreateRecord m_createRecord;
    HWND m_hWnd = nullptr;
};
