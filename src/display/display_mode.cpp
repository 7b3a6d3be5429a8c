// The display mode: the screen taken for the main window at the program's
// size, and given back at the end.
#include "display/display_mode.h"

#include "diagnostics/log.h"

namespace display {

int EnterFullScreen(IDirectDraw** object, HWND window, int width, int height)
{
    if (FAILED(DirectDrawCreate(nullptr, object, nullptr))) {
        *object = nullptr;
        WriteLog("DirectDrawCreateEx Failed");
        return 0;
    }
    if (FAILED((*object)->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))) {
        WriteLog("SetCooperativeLevel Failed");
        return 0;
    }
    if (FAILED((*object)->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), 32))) {
        WriteLog("SetDisplayMode Failed");
        return 0;
    }
    return 1;
}

void LeaveFullScreen(IDirectDraw** object)
{
    if (!*object) return;
    if (FAILED((*object)->RestoreDisplayMode())) {
        WriteLog("RestoreDisplayMode Failed");
        return;
    }
    if ((*object)->Release() < 0) {
        WriteLog("Release Failed");
        return;
    }
    *object = nullptr;
}

}  // namespace display
