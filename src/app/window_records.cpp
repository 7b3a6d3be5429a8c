/*
 * Fills the records a window class is registered with and a window is created from; both store
 * only pointers to their strings, so the texts must stay alive until those calls.
 */
#include "app/window_records.h"

#include "platform/gdi.h"

// The braces zero every inherited field before Fill runs.
WindowClassRecord::WindowClassRecord() : WNDCLASSEXA{}
{
}

void WindowClassRecord::Fill(WNDPROC windowProc, LPCSTR className, HINSTANCE instance)
{
    // 48 is the size the class record has always carried; registration takes it.
    cbSize = 48;
    style = CS_HREDRAW | CS_VREDRAW;
    lpfnWndProc = windowProc;
    cbClsExtra = 0;
    cbWndExtra = 0;
    hInstance = instance;
    hIcon = nullptr;
    hCursor = nullptr;
    hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    lpszMenuName = nullptr;
    lpszClassName = className;
    hIconSm = nullptr;
}

// Leaves style, position and size untouched, so a record filled again keeps the previous window's
// values until the caller sets them.
void WindowCreateRecord::Fill(LPCSTR className, HINSTANCE instance, HWND parent)
{
    dwExStyle = 0;
    lpClassName = className;
    lpWindowName = nullptr;
    hWndParent = parent;
    hMenu = nullptr;
    hInstance = instance;
    lpParam = nullptr;
}

HWND WindowCreateRecord::Create(LPCSTR title)
{
    lpWindowName = title;
    return CreateWindowExA(dwExStyle, lpClassName, lpWindowName, dwStyle, x, y, nWidth, nHeight,
                           hWndParent, hMenu, hInstance, lpParam);
}
