// The two records every window of the program is registered and created from.
#pragma once

#include "platform/user.h"

// The window-class record with the program's defaults: CS_HREDRAW |
// CS_VREDRAW, no icons or cursor, the stock white brush.
struct WindowClassRecord : WNDCLASSEXA {
    WindowClassRecord();
    void Fill(WNDPROC windowProc, LPCSTR className, HINSTANCE instance);
};

// The twelve arguments of CreateWindowExA. Users set the style, position and
// size after Fill, then Create.
struct WindowCreateRecord {
    DWORD dwExStyle = 0;
    LPCSTR lpClassName = nullptr;
    LPCSTR lpWindowName = nullptr;
    DWORD dwStyle = 0;
    int x = 0;
    int y = 0;
    int nWidth = 0;
    int nHeight = 0;
    HWND hWndParent = nullptr;
    HMENU hMenu = nullptr;
    HINSTANCE hInstance = nullptr;
    LPVOID lpParam = nullptr;

    void Fill(LPCSTR className, HINSTANCE instance, HWND parent);
    // Stores the title and creates the window; null on failure.
    HWND Create(LPCSTR title);
};
