// What the picker's buttons see of the screens: the current screen's
// interface and the main screen's two press flags. The buttons' procedures
// reach the screens through this alone, so the sub-classing needs nothing
// of the panels or the screens' insides.
#pragma once

#include "platform/controls.h"
#include "platform/types.h"

#include <cstdint>

constexpr int32_t kNoId = 0xFFFF;

class CScreen {
public:
    // Virtual operations in this order.
    virtual ~CScreen();
    virtual void Load(HWND window) = 0;                    // the screen's art
    virtual void Paint(HDC dc) = 0;                        // into the main window
    virtual void Create(HWND window) = 0;                  // the button windows
    virtual void Destroy() = 0;
    virtual void DrawControl(const DRAWITEMSTRUCT* item, int32_t id) = 0;   // ids below 1017
    // A sticker button; 1 when it drew.
    virtual int DrawSticker(const DRAWITEMSTRUCT* item, int32_t id, int32_t hoverState) = 0;
    virtual void ClearSelectedSticker() = 0;
};

// The screen the main window shows and the one it showed before.
extern CScreen* g_pCurrentScreen;    // null until start-up makes the title screen current
extern CScreen* g_pPreviousScreen;

// The current screen becomes the previous one and screen the current one.
void SetCurrentScreen(CScreen* screen);

// The main screen's press flags: 1 while the left button is held over a
// category button, or over a tool button.
int32_t& CategoryPressFlag();
int32_t& ToolPressFlag();
