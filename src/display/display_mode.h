// The display mode the program runs in: the screen taken exclusively for one
// window at the program's size, and given back at the end. CApplication holds
// the display object; these do the work on it.
#pragma once

#include "platform/ddraw.h"
#include "platform/types.h"

namespace display {

// Creates the display object into *object and switches the display to
// width by height at 32 bits for the window: 1, or 0 when a step failed
// (logged). After a failure past the creation the object stays held.
int EnterFullScreen(IDirectDraw** object, HWND window, int width, int height);
// Restores the former mode and lets the object go (*object null then); a
// step that fails is logged and the object stays held.
void LeaveFullScreen(IDirectDraw** object);

}  // namespace display
