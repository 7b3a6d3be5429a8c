// The command ids every button sends to the main window (WM_COMMAND) and the
// two messages the main window posts itself once the main loop runs, kept in
// one place beside the buttons that send them, where the main window above
// reads them too.
#pragma once

#include "platform/user.h"

enum CommandId : int {
    IDM_START = 1000,
    IDM_QUIT = 1001,
    IDM_PRINT = 1002,
    IDM_CLEAR = 1003,
    IDM_FLIP = 1004,
    IDM_REMOVE = 1005,
    IDM_INFO = 1006,
    IDM_PREVPAGE = 1007,
    IDM_NEXTPAGE = 1008,
    IDM_CATEGORY_FIRST = 1009,   // the eight category buttons: 1009 to 1016
    IDM_CATEGORY_LAST = 1016,
    IDM_STICKER_FIRST = 1017,    // the 28 sticker buttons: 1017 to 1044
    IDM_STICKER_LAST = 1044,
};

// Posted to the main window with wParam and lParam 0.
constexpr UINT UM_CREATE_PAGE = WM_USER + 1000;    // 2024: the page window, then the screen's controls
constexpr UINT UM_CREATE_SCREEN = WM_USER + 1001;  // 2025: the current screen's controls

static_assert(UM_CREATE_PAGE == 2024 && UM_CREATE_SCREEN == 2025, "the private messages keep their values");
