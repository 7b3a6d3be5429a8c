// The page window's procedure: it keeps the window at its place in the main
// window, paints the page and hands the mouse to the page view.
#pragma once

#include "document/page_size.h"
#include "platform/types.h"

// Where the page window stands in the main window (the screen); its size is the page's.
constexpr int kPageLeft = 90;
constexpr int kPageTop = 90;

LRESULT PageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
